#include "platform/text_output.h"

#include <unistd.h>

namespace kv {

// A Linux terminal takes UTF-8 and the escapes as they are.
std::unique_ptr<std::streambuf> ConsoleTextBuffer(StandardStream) { return nullptr; }

void ExactStandardOutput() {}  // no text mode: the bytes go out as they are

bool IsTerminal(StandardStream stream) { return ::isatty(stream == StandardStream::kOutput ? 1 : 2) == 1; }

}  // namespace kv
