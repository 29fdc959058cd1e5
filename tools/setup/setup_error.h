#pragma once
// How korvanel-setup gives up: one message for stderr and the exit status that goes with it.
// Commands throw; only main() catches, prints and exits.

#include <string>
#include <utility>

namespace kv::setup {

inline constexpr int kExitProblem = 1;
inline constexpr int kExitUsage = 2;

struct SetupError {
  int exitStatus;
  std::string message;  // without the program name and the line end
};

// Bad input or a file that cannot be used: exit 1.
[[noreturn]] inline void Refuse(std::string message) {
  throw SetupError{kExitProblem, std::move(message)};
}

// A command line that does not fit any command: exit 2.
[[noreturn]] inline void UsageError(std::string message) {
  throw SetupError{kExitUsage, std::move(message)};
}

}  // namespace kv::setup
