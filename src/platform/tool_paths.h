#pragma once
// Whether a path the tools were given as UTF-8 text reaches the file system as written.
// Linux takes the bytes as they are. On Windows the run's files are named in code page 437,
// as Korvanel reads them, so only ASCII names the same file for the tools and for the run.

#include <string_view>

namespace kv {

bool ToolPathTakenAsWritten(std::string_view utf8);

}  // namespace kv
