#pragma once
// The two translations the Windows console driver makes, apart from the console itself so
// that they can be checked where no console can be had.

#include <windows.h>

namespace kv {

// The console attribute for a PC foreground and background: the console's colour bits are
// the PC's (blue 1, green 2, red 4, bright 8), the background four bits up. Only the low
// four bits of each colour count.
WORD ConsoleAttribute(int foreground, int background);

// The UTF-16 unit the console shows for a code page 437 byte: its PC glyph, never a control
// the console would act on (0x00 is a blank). Every glyph of the code page is one unit.
wchar_t ConsoleGlyph(unsigned char byte);

}  // namespace kv
