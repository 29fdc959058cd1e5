#include "view/options.h"

#include <string_view>

namespace kv::view {
namespace {

constexpr int kMaxPage = 1'000'000;

std::optional<int> PageNumber(std::string_view text) {
  if (text.empty() || text.size() > 7) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxPage) return std::nullopt;
  return value;
}

}  // namespace

std::string_view UsageText() {
  return "Usage: korvanel-view MENUFILE [--board BOARD] [--page N] [--html OUT]\n"
         "Show a Korvanel doors-menu file as the board's callers see it.\n"
         "\n"
         "  --board BOARD        read the codes of this board: pcb, wildcat, ansi, mystic,\n"
         "                       synchronet or wwiv (default: told by the file's credit\n"
         "                       lines)\n"
         "  --page N             show only menu page N (pages end at the board's page\n"
         "                       break: @MORE@, @PAUSE@ or |PA)\n"
         "  --html OUT           write one HTML page to OUT instead of ANSI to stdout\n"
         "  -h, --help           show this help and exit\n"
         "  --version            show the program's name and version and exit\n"
         "\n"
         "Exit status: 0 on success, 1 when a file cannot be read, written or made\n"
         "sense of, 2 on a usage error.\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  Options options;
  std::vector<std::string> files;
  bool optionsEnded = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") return HelpWanted{};

    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (name != "--board" && name != "--page" && name != "--html") {
      return UsageError{"unknown option '" + name + "'"};
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return UsageError{"option '" + name + "' needs a value"};
    }

    if (name == "--board") {
      options.board = DialectByOption(value);
      if (!options.board) return UsageError{"--board takes " + DialectOptionNames() + ", not '" + value + "'"};
    } else if (name == "--page") {
      options.page = PageNumber(value);
      if (!options.page) {
        return UsageError{"--page takes a page number from 1 to " + std::to_string(kMaxPage) +
                          ", not '" + value + "'"};
      }
    } else {
      if (value.empty()) return UsageError{"--html needs a file name"};
      options.htmlPath = value;
    }
  }

  if (files.empty()) return UsageError{"no menu file given"};
  if (files.size() > 1) {
    return UsageError{"one menu file at a time ('" + files[0] + "', '" + files[1] + "', ...)"};
  }
  options.menuPath = files[0];
  return options;
}

}  // namespace kv::view
