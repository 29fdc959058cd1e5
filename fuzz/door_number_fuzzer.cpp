// DoorNumberFromText and the slot it leads to, checked against a second reading of the
// same text: the skipped bytes taken out first, the longest number at the front matched
// by hand and converted by std::from_chars instead of strtof.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "doordb/door_number.h"
#include "doordb/slot.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "fuzz_support.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the front of `text` in the form from_chars reads (no sign, "e" exponent),
// and whether it is negative; empty when the text does not begin with a number.
std::string FrontNumber(std::string_view text, bool* negative) {
  std::string squeezed;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') squeezed += c;
  }
  std::size_t i = 0;
  *negative = false;
  if (i < squeezed.size() && (squeezed[i] == '+' || squeezed[i] == '-')) *negative = squeezed[i++] == '-';
  std::string number;
  bool anyDigit = false;
  while (i < squeezed.size() && IsDigit(squeezed[i])) number += squeezed[i++], anyDigit = true;
  if (i < squeezed.size() && squeezed[i] == '.') {
    number += squeezed[i++];
    while (i < squeezed.size() && IsDigit(squeezed[i])) number += squeezed[i++], anyDigit = true;
  }
  if (!anyDigit) return "";
  if (i < squeezed.size() && std::string_view("EeDd").find(squeezed[i]) != std::string_view::npos) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < squeezed.size() && (squeezed[j] == '+' || squeezed[j] == '-')) exponent += squeezed[j++];
    bool exponentDigit = false;
    while (j < squeezed.size() && IsDigit(squeezed[j])) exponent += squeezed[j++], exponentDigit = true;
    if (exponentDigit) number += exponent;
  }
  if (number.front() == '.') number.insert(0, "0");
  return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const float door = kv::DoorNumberFromText(text);
  KVFUZZ_CHECK(!std::isnan(door));

  bool negative = false;
  const std::string number = FrontNumber(text, &negative);
  if (number.empty()) {
    KVFUZZ_CHECK(door == 0.0f);
  } else {
    float magnitude = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    KVFUZZ_CHECK(end == number.data() + number.size() || error != std::errc());
    if (error == std::errc::result_out_of_range) {
      // Too large for a float is infinite, too small is zero or subnormal.
      const double wide = std::strtod(number.c_str(), nullptr);
      magnitude = wide > 1 ? HUGE_VALF : static_cast<float>(wide);
      KVFUZZ_CHECK(std::fabs(door) == magnitude || (wide < 1 && std::fabs(door) < 1e-37f));
    } else {
      KVFUZZ_CHECK(error == std::errc());
      KVFUZZ_CHECK(door == (negative ? -magnitude : magnitude));
    }
  }

  const std::int64_t slot = kv::SlotNumberOf(door);
  const double exact = std::nearbyint(static_cast<double>(door) + 1.0);
  KVFUZZ_CHECK(slot >= 0);
  if (exact < 0) {
    KVFUZZ_CHECK(slot == 0);
  } else if (exact <= 1e15) {
    KVFUZZ_CHECK(static_cast<double>(slot) == exact);
  } else {
    KVFUZZ_CHECK(slot > 0xFFFFFFFFll / 56 + 1);
  }
  // The slot's offset, or code 63 for one below 1 or past 32 bits.
  const bool addressable = slot >= 1 && static_cast<std::uint64_t>(slot - 1) * 56 <= 0xFFFFFFFFull;
  try {
    const std::uint64_t offset = kv::SlotOffset(slot);
    KVFUZZ_CHECK(addressable);
    KVFUZZ_CHECK(offset == static_cast<std::uint64_t>(slot - 1) * 56);
  } catch (const kv::Failure& failure) {
    KVFUZZ_CHECK(failure.code == kv::code::kBadRecordNumber);
    KVFUZZ_CHECK(!addressable);
  }
  return 0;
}
