#pragma once
// The command tail: door number, program directory and caller-information path.

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Linux hands a program separate arguments: joined with single blanks they make the one
// line of text a board's command tail is.
std::string JoinArguments(int argc, const char* const* argv);

// The tail as Korvanel takes it: leading blanks dropped, cut at the first CR or NUL,
// a-z upper-cased; trailing blanks kept.
std::string TakeCommandTail(std::string_view commandLine);

struct CommandTail {
  std::string doorNumberText;
  std::string programDirectory;
  std::string callerInfoPath;
};

// Cut at the first two blanks; nullopt for a tail with fewer than two.
std::optional<CommandTail> SplitCommandTail(std::string_view tail);

}  // namespace kv
