#pragma once
// How korvanel-setup gives up: one message for stderr and the exit status that goes with it.
// Commands throw; only main() catches, prints and exits. And how messages quote what they name.

#include <string>
#include <string_view>
#include <utility>

#include "platform/cp437.h"

namespace kv::setup {

inline constexpr int kExitProblem = 1;
inline constexpr int kExitUsage = 2;
// A door command stored its change, and then --menu could not rebuild the menu.
inline constexpr int kExitStoredMenuNot = 3;

struct SetupError {
  int exitStatus;
  std::string message;  // without the program name and the line end
};

// Bad input or a file that cannot be used: exit 1.
[[noreturn]] inline void Refuse(std::string message) { throw SetupError{kExitProblem, std::move(message)}; }

// A command line that does not fit any command: exit 2.
[[noreturn]] inline void UsageError(std::string message) { throw SetupError{kExitUsage, std::move(message)}; }

// A failure code of the shared file layer as messages name it: "<standard text> (error <code>)".
std::string FailureText(int code);

// "<path>: <doing>: <failure text>", exit 1.
[[noreturn]] void RefuseFileFailure(std::string_view path, std::string_view doing, int code);

// A text in double quotes for a message. Built by appending: g++ 12 at -O3 takes the
// "\"" + s + "\"" form for an overlapping copy and warns (-Wrestrict).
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
