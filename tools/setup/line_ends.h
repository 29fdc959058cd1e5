#pragma once
// The line ends of the first lines of a text file, as the raw bytes have them.

#include <cstddef>
#include <string>
#include <vector>

namespace kv::setup {

// Problems with the line ends of the first `lines` lines of `bytes`: a line feed or a
// carriage return alone, or an end-of-file mark (0x1A) before they are complete.
std::vector<std::string> LineEndProblems(const std::string& bytes, std::size_t lines);

}  // namespace kv::setup
