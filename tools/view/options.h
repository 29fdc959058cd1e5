#pragma once
// The command line of korvanel-view.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "inputs/board_dialect.h"

namespace kv::view {

struct Options {
  std::string menuPath;
  std::optional<BoardDialect> board;    // none: told by the file
  std::optional<int> page;              // none: every page
  std::optional<std::string> htmlPath;  // none: ANSI to standard output
};

struct HelpWanted {};

struct UsageError {
  std::string message;  // what is wrong, without the program name
};

using ParsedCommandLine = std::variant<Options, HelpWanted, UsageError>;

// args are the arguments after the program name. Options take their value as the next
// argument or after "=" ("--page 2", "--page=2"); "--" ends the options.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string_view UsageText();

}  // namespace kv::view
