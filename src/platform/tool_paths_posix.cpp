#include "platform/tool_paths.h"

namespace kv {

bool ToolPathTakenAsWritten(std::string_view) { return true; }

}  // namespace kv
