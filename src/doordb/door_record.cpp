#include "doordb/door_record.h"

#include "doordb/digits.h"

namespace kv {
namespace {

// The two-character digit text of every byte below 100: the common case, done by table.
struct TwoDigits {
  char text[100][2];
  constexpr TwoDigits() : text() {
    for (int v = 0; v < 100; ++v) text[v][0] = static_cast<char>('0' + v / 10), text[v][1] = static_cast<char>('0' + v % 10);
  }
};
constexpr TwoDigits kTwoDigits;

// "HH:MM" or "MM-DD" from two digit bytes: the first two and the last two characters of
// their digit text, which for bytes of 100 and more is longer than four.
void StampText(std::string& out, unsigned char first, unsigned char second, char separator) {
  char stamp[5];
  if (first < 100 && second < 100) {
    stamp[0] = kTwoDigits.text[first][0];
    stamp[1] = kTwoDigits.text[first][1];
    stamp[3] = kTwoDigits.text[second][0];
    stamp[4] = kTwoDigits.text[second][1];
  } else {
    std::string digits;
    AppendDigitText(digits, first);
    AppendDigitText(digits, second);
    stamp[0] = digits[0];
    stamp[1] = digits[1];
    stamp[3] = digits[digits.size() - 2];
    stamp[4] = digits[digits.size() - 1];
  }
  stamp[2] = separator;
  out.assign(stamp, 5);
}

void PopularityText(std::string& out, unsigned char high, unsigned char middle, unsigned char low) {
  char digits[9];
  std::size_t length = 0;
  if (high < 100 && middle < 100 && low < 100) {
    std::uint32_t value = high * 10000u + middle * 100u + low;
    char reversed[6];
    do reversed[length++] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    for (std::size_t i = 0; i < length; ++i) digits[i] = reversed[length - 1 - i];
  } else {
    std::string text;
    AppendDigitText(text, high);
    AppendDigitText(text, middle);
    AppendDigitText(text, low);
    std::size_t first = text.find_first_not_of('0');
    if (first == std::string::npos) first = text.size() - 1;
    length = text.size() - first;
    text.copy(digits, length, first);
  }
  out.assign(digits, length);
}

}  // namespace

bool IsDeleted(std::string_view text) { return text.substr(0, 7) == "DELETED"; }

void DecodeDoorRecord(std::string_view text, DoorRecord& record) {
  const auto byte = [&](std::size_t position) { return static_cast<unsigned char>(text[position - 1]); };
  record.description.assign(text.data(), kDescriptionBytes);
  record.lastUser.assign(text.data() + kDescriptionBytes, kLastUserBytes);
  PopularityText(record.popularityText, byte(48), byte(49), byte(50));
  StampText(record.accessTime, byte(51), byte(52), ':');
  StampText(record.accessDate, byte(53), byte(54), '-');
}

}  // namespace kv
