#include "platform/tool_paths.h"

#include <algorithm>

namespace kv {

bool ToolPathTakenAsWritten(std::string_view utf8) {
  return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace kv
