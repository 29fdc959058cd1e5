#include "bytes.h"

#include <algorithm>
#include <cstdio>

namespace kv::support {

Bytes Rule(std::size_t n) { return Bytes(n, '\xC4'); }

Bytes Word(unsigned value) { return Bytes{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }

Bytes Fill(std::size_t n, char byte) { return Bytes(n, byte); }

Bytes Padded(std::string_view text, std::size_t n) {
  Bytes out(text.substr(0, std::min(text.size(), n)));
  out.resize(n, ' ');
  return out;
}

Bytes CrLfLines(const std::vector<Bytes>& lines) {
  Bytes out;
  for (const Bytes& line : lines) out += line + "\r\n";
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

}  // namespace kv::support
