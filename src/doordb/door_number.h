#pragma once
// The door number from the first field of the command tail, and the slot it lives in.

#include <cstdint>
#include <string_view>

namespace kv {

// Reads a decimal number the way every number is read from text here: blanks, tabs, CR
// and LF skipped wherever they stand; a sign; digits with a point; an E or D exponent;
// reading stops at the first byte that cannot continue the number. No number reads as 0.
float DoorNumberFromText(std::string_view text);

// Door N lives in slot N + 1, taken to the nearest whole number (halfway goes to even).
// Values far outside any slot are clamped; SlotOffset refuses them.
std::int64_t SlotNumberOf(float doorNumber);

}  // namespace kv
