#pragma once
// Turns a failure code of the shared file layer into a refusal that names the file.

#include <string_view>

namespace kv::setup {

// "<path>: <doing>: <standard text> (error <code>)", exit 1.
[[noreturn]] void RefuseFileFailure(std::string_view path, std::string_view doing, int code);

}  // namespace kv::setup
