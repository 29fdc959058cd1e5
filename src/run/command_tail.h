#pragma once
// The command tail: door number, program directory and caller-information path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The system hands a program separate arguments (argv[1..]): joined with single blanks they
// make the one line of text a board's command tail is.
std::string JoinArguments(const std::vector<std::string>& arguments);

// The tail as Korvanel takes it: leading blanks dropped, cut at the first CR or NUL,
// a-z upper-cased; trailing blanks kept.
std::string TakeCommandTail(std::string_view commandLine);
// The same tail with the board's own letter case: byte for byte the same length, the same
// blanks, so it splits into the same fields, as the board spelled them.
std::string TailAsTyped(std::string_view commandLine);

struct CommandTail {
  std::string doorNumberText;
  std::string programDirectory;
  std::string callerInfoPath;
};

// Cut at the first two blanks; nullopt for a tail with fewer than two.
std::optional<CommandTail> SplitCommandTail(std::string_view tail);

}  // namespace kv
