#include "bytes.h"

#include <algorithm>
#include <cstdio>

namespace bb {

Bytes Rule(std::size_t n) { return Bytes(n, '\xC4'); }

Bytes Word(unsigned value) {
  return Bytes{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

Bytes Fill(std::size_t n, char byte) { return Bytes(n, byte); }

Bytes Padded(std::string_view text, std::size_t n) {
  Bytes out(text.substr(0, std::min(text.size(), n)));
  out.resize(n, ' ');
  return out;
}

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

::testing::AssertionResult SameBytes(const char* expectedExpr, const char* actualExpr,
                                     const Bytes& expected, const Bytes& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  std::size_t from = at > 60 ? at - 60 : 0;
  auto window = [&](const Bytes& b) {
    if (from >= b.size()) return std::string("<end>");
    return Escaped(std::string_view(b).substr(from, std::min<std::size_t>(b.size() - from, 140)));
  };
  return ::testing::AssertionFailure()
         << actualExpr << " differs from " << expectedExpr << " at byte " << at << " (expected "
         << expected.size() << " bytes, got " << actual.size() << ")\n"
         << "  expected from byte " << from << ": \"" << window(expected) << "\"\n"
         << "  actual   from byte " << from << ": \"" << window(actual) << "\"";
}

}  // namespace bb
