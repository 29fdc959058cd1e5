#pragma once
// The 16 colours of the PC text palette in the two forms the viewer writes them.
// PC order is blue-green-red (1 blue, 3 cyan, 4 red, 6 brown); ANSI order is red-green-blue.

#include <string_view>

namespace kv::view {

// SGR parameters: 30-37 for PC 0-7, the bright 90-97 for PC 8-15; backgrounds 40-47 / 100-107.
int AnsiForeground(int pcColour);
int AnsiBackground(int pcColour);

// "#RRGGBB" as a VGA screen shows the colour (6 is brown, not dark yellow).
std::string_view CssColour(int pcColour);

}  // namespace kv::view
