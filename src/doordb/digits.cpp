#include "doordb/digits.h"

#include "errors/code_table.h"
#include "errors/failure.h"

namespace kv {

void AppendDigitText(std::string& out, unsigned char byte) {
  if (byte >= 100) out += static_cast<char>('0' + byte / 100);
  out += static_cast<char>('0' + byte / 10 % 10);
  out += static_cast<char>('0' + byte % 10);
}

std::string DigitText(std::string_view text, int first, int last) {
  if (first < 1 || static_cast<std::size_t>(last) > text.size()) Fail(code::kIllegalFunctionCall);
  std::string digits;
  for (int position = first; position <= last; ++position) {
    AppendDigitText(digits, static_cast<unsigned char>(text[position - 1]));
  }
  return digits;
}

std::uint64_t DigitTextValue(std::string_view digitText) {
  std::uint64_t value = 0;
  for (char c : digitText) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

std::uint64_t ReadDoorCount(std::string_view headerText) {
  return DigitTextValue(DigitText(headerText, 1, 2));
}

}  // namespace kv
