#include "doordb/door_record.h"

#include "doordb/digits.h"

namespace kv {
namespace {

// "HH:MM" or "MM-DD" from two digit bytes: the first two and the last two characters of
// their digit text, which for bytes of 100 and more is longer than four.
void StampText(std::string& out, unsigned char first, unsigned char second, char separator) {
  std::string digits;
  AppendDigitText(digits, first);
  AppendDigitText(digits, second);
  out.assign(digits, 0, 2);
  out += separator;
  out.append(digits, digits.size() - 2, 2);
}

}  // namespace

bool IsDeleted(std::string_view text) { return text.substr(0, 7) == "DELETED"; }

void DecodeDoorRecord(std::string_view text, DoorRecord& record) {
  record.description.assign(text.substr(0, kDescriptionBytes));
  record.lastUser.assign(text.substr(kDescriptionBytes, kLastUserBytes));
  const auto byte = [&](std::size_t position) { return static_cast<unsigned char>(text[position - 1]); };
  std::string digits;
  AppendDigitText(digits, byte(48));
  AppendDigitText(digits, byte(49));
  AppendDigitText(digits, byte(50));
  std::size_t firstNonZero = digits.find_first_not_of('0');
  record.popularityText.assign(firstNonZero == std::string::npos ? std::string_view("0")
                                                                 : std::string_view(digits).substr(firstNonZero));
  StampText(record.accessTime, byte(51), byte(52), ':');
  StampText(record.accessDate, byte(53), byte(54), '-');
}

}  // namespace kv
