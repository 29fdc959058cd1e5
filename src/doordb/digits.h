#pragma once
// Numbers inside a record are digit bytes: one base-100 digit a byte, most significant first.

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Appends the decimal text of one digit byte: "07" for 7, "42", and three digits from 100 up.
void AppendDigitText(std::string& out, unsigned char byte);

// The digit text of text positions first..last (1-based, inclusive); code 5 when the text
// does not reach `last` (or first is below 1).
std::string DigitText(std::string_view text, int first, int last);

// The value of a digit text (leading zeros ignored; empty is 0).
std::uint64_t DigitTextValue(std::string_view digitText);

// The header's door count: the digit text of header bytes 1 and 2 as a number.
std::uint64_t ReadDoorCount(std::string_view headerText);

}  // namespace kv
