#pragma once
// The 16 colours of the PC text palette, in the forms a terminal and a web page take them.
// PC order is blue-green-red (1 blue, 3 cyan, 4 red, 6 brown); ANSI order is red-green-blue.
// The terminal driver and korvanel-view both colour by these.

#include <string_view>

namespace kv {

// SGR parameters: 30-37 for PC 0-7, the bright 90-97 for PC 8-15; backgrounds 40-47 / 100-107.
// Only the low four bits of the colour count.
int AnsiForeground(int pcColour);
int AnsiBackground(int pcColour);

// "#RRGGBB" as a VGA screen shows the colour (6 is brown, not dark yellow).
std::string_view CssColour(int pcColour);

}  // namespace kv
