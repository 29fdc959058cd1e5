#include "doordb/door_number.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "doordb/database_format.h"

namespace kv {
namespace {

bool Skipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

float DoorNumberFromText(std::string_view text) {
  // Gather the number's characters without the skipped ones, in the form strtof reads.
  std::string number;
  std::size_t i = 0;
  auto peek = [&]() -> char {
    while (i < text.size() && Skipped(text[i])) ++i;
    return i < text.size() ? text[i] : '\0';
  };
  if (char c = peek(); c == '+' || c == '-') number += c, ++i;
  bool anyDigit = false;
  while (IsDigit(peek())) number += text[i++], anyDigit = true;
  if (peek() == '.') {
    number += text[i++];
    while (IsDigit(peek())) number += text[i++], anyDigit = true;
  }
  if (!anyDigit) return 0.0f;
  if (char c = peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++i;
    std::string exponent = "e";
    if (char s = peek(); s == '+' || s == '-') exponent += s, ++i;
    bool exponentDigit = false;
    while (IsDigit(peek())) exponent += text[i++], exponentDigit = true;
    if (exponentDigit) number += exponent;
  }
  return std::strtof(number.c_str(), nullptr);
}

std::int64_t SlotNumberOf(float doorNumber) {
  // The header's slot comes first; the sum is rounded, ties to even.
  double slot = std::nearbyint(static_cast<double>(doorNumber) + static_cast<double>(kHeaderSlot));
  if (std::isnan(slot) || slot < 0) return 0;
  if (slot > 1e15) return static_cast<std::int64_t>(1e15);
  return static_cast<std::int64_t>(slot);
}

}  // namespace kv
