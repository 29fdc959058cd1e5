#pragma once
// The 16 colours of the PC text palette, in the forms a terminal and a web page take them.
// PC order is blue-green-red (1 blue, 3 cyan, 4 red, 6 brown); ANSI order is red-green-blue.
// The terminal driver, the tools' Windows console, the ANSI and Synchronet menus and
// korvanel-view all colour by this one table.

#include <array>
#include <cstddef>
#include <string_view>

namespace kv {

// ANSI colour 0-7 of the low three bits of a PC colour: the blue and red bits swapped, so
// the table is its own inverse.
inline constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int AnsiOfPc(int pcColour) { return kAnsiOfPc[static_cast<std::size_t>(pcColour & 7)]; }
constexpr int PcOfAnsi(int ansiColour) { return kAnsiOfPc[static_cast<std::size_t>(ansiColour & 7)]; }

// SGR parameters: 30-37 for PC 0-7, the bright 90-97 for PC 8-15; backgrounds 40-47 / 100-107.
// Only the low four bits of the colour count.
int AnsiForeground(int pcColour);
int AnsiBackground(int pcColour);

// "#RRGGBB" as a VGA screen shows the colour (6 is brown, not dark yellow).
std::string_view CssColour(int pcColour);

}  // namespace kv
