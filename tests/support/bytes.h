#pragma once
// Byte strings as the tests spell them out.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::support {

using Bytes = std::string;

// n box characters (code page 437 0xC4).
Bytes Rule(std::size_t n);
// The bytes of a little-endian 16-bit word.
Bytes Word(unsigned value);
// n copies of one byte.
Bytes Fill(std::size_t n, char byte);
// `text` padded on the right with blanks (or cut) to exactly n bytes.
Bytes Padded(std::string_view text, std::size_t n);
// Every line followed by CR LF.
Bytes CrLfLines(const std::vector<Bytes>& lines);
// Printable form: ASCII as is, everything else as \xHH (and \r, \n, \\).
std::string Escaped(std::string_view bytes);

}  // namespace kv::support
