#pragma once
// The caller's name, from the drop file the board wrote for this call.

#include <string>
#include <string_view>

#include "inputs/configuration.h"
#include "platform/channels.h"

namespace kv {

// PCBoard: 22 bytes at offset 84 of the 144-byte PCBOARD.SYS record (zeros past the end of
// the file; a missing file is code 53). Wildcat: the first line of a text file.
std::string ReadCallerName(Channels& files, std::string_view callerPath, BoardDialect dialect);

}  // namespace kv
