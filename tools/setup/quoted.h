#pragma once
// A text in double quotes for a message. Built by appending: g++ 12 at -O3 takes the
// "\"" + s + "\"" form for an overlapping copy and warns (-Wrestrict).

#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace kv::setup {

inline std::string Quoted(std::string_view utf8) {
  std::string quoted;
  quoted.reserve(utf8.size() + 2);
  quoted += '"';
  quoted += utf8;
  quoted += '"';
  return quoted;
}

// Bytes of a Korvanel file (code page 437), quoted as the UTF-8 the terminal shows.
inline std::string QuotedCp437(std::string_view cp437) { return Quoted(Cp437ToUtf8(cp437)); }

}  // namespace kv::setup
