#include "doordb/door_record.h"

#include <cstring>

namespace kv {
namespace {

// The menu pass decodes one record per door into the same fields: most fields keep their
// length from door to door, so their bytes are copied over the old ones.
[[gnu::noinline]] void AssignBytes(std::string& out, const char* bytes, std::size_t length) {
  out.assign(bytes, length);
}

[[gnu::noinline]] void ResizeText(std::string& out, std::size_t length) { out.resize(length); }

template <std::size_t kLength>
void AssignFixed(std::string& out, const char* bytes) {
  if (out.size() == kLength) {
    std::memcpy(out.data(), bytes, kLength);
  } else {
    AssignBytes(out, bytes, kLength);
  }
}

// The two-character digit text of every byte below 100: the common case, done by table.
struct TwoDigits {
  char text[100][2];
  constexpr TwoDigits() : text() {
    for (int v = 0; v < 100; ++v)
      text[v][0] = static_cast<char>('0' + v / 10), text[v][1] = static_cast<char>('0' + v % 10);
  }
};
constexpr TwoDigits kTwoDigits;

// "HH:MM" or "MM-DD" from two digit bytes: the first two and the last two characters of
// their digit text, which for bytes of 100 and more is longer than four.
[[gnu::noinline]] void LongStampText(std::string& out, unsigned char first, unsigned char second, char separator) {
  std::string digits;
  AppendDigitText(digits, first);
  AppendDigitText(digits, second);
  const char stamp[5] = {digits[0], digits[1], separator, digits[digits.size() - 2], digits[digits.size() - 1]};
  out.assign(stamp, 5);
}

inline void StampText(std::string& out, unsigned char first, unsigned char second, char separator) {
  if (first >= 100 || second >= 100) {
    LongStampText(out, first, second, separator);
    return;
  }
  if (out.size() != 5) ResizeText(out, 5);
  char* stamp = out.data();
  stamp[0] = kTwoDigits.text[first][0];
  stamp[1] = kTwoDigits.text[first][1];
  stamp[2] = separator;
  stamp[3] = kTwoDigits.text[second][0];
  stamp[4] = kTwoDigits.text[second][1];
}

[[gnu::noinline]] void LongPopularityText(std::string& out, unsigned char high, unsigned char middle,
                                          unsigned char low) {
  std::string text;
  AppendDigitText(text, high);
  AppendDigitText(text, middle);
  AppendDigitText(text, low);
  std::size_t first = text.find_first_not_of('0');
  if (first == std::string::npos) first = text.size() - 1;
  out.assign(text, first);
}

// Three digit bytes below 100 are the six digits of the number, two a byte.
inline void PopularityText(std::string& out, unsigned char high, unsigned char middle, unsigned char low) {
  if (high >= 100 || middle >= 100 || low >= 100) {
    LongPopularityText(out, high, middle, low);
    return;
  }
  const std::size_t length = high >= 10 ? 6 : high > 0 ? 5 : middle >= 10 ? 4 : middle > 0 ? 3 : low >= 10 ? 2 : 1;
  if (out.size() != length) ResizeText(out, length);
  char* end = out.data() + length;
  end[-1] = kTwoDigits.text[low][1];
  if (length >= 2) end[-2] = kTwoDigits.text[low][0];
  if (length >= 3) end[-3] = kTwoDigits.text[middle][1];
  if (length >= 4) end[-4] = kTwoDigits.text[middle][0];
  if (length >= 5) end[-5] = kTwoDigits.text[high][1];
  if (length >= 6) end[-6] = kTwoDigits.text[high][0];
}

}  // namespace

void DecodeDoorRecord(std::string_view text, DoorRecord& record) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  AssignFixed<kDescriptionBytes>(record.description, text.data() + kDescriptionField.at);
  AssignFixed<kLastUserBytes>(record.lastUser, text.data() + kLastUserField.at);
  const std::size_t popularity = kPopularityField.at;
  PopularityText(record.popularityText, byte(popularity), byte(popularity + 1), byte(popularity + 2));
  StampText(record.accessTime, byte(kAccessTimeField.at), byte(kAccessTimeField.at + 1), ':');
  StampText(record.accessDate, byte(kAccessDateField.at), byte(kAccessDateField.at + 1), '-');
}

}  // namespace kv
