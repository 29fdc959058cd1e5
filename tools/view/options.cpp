#include "view/options.h"

#include <string>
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

// An option and what it does, the words folded at 80 columns under a column of their own.
std::string OptionHelp(std::string_view option, const std::string& words) {
  constexpr std::size_t kColumn = 23, kWidth = 80;
  std::string help = "  " + std::string(option);
  help.append(kColumn - help.size(), ' ');
  std::size_t lineStart = 0;
  for (std::size_t at = 0; at < words.size();) {
    std::size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    const std::string_view word(words.data() + at, end - at);
    const bool first = help.size() - lineStart == kColumn;
    if (!first && help.size() - lineStart + 1 + word.size() > kWidth) {
      help += "\n";
      lineStart = help.size();
      help.append(kColumn, ' ');
    } else if (!first) {
      help += ' ';
    }
    help.append(word);
    at = end + 1;
  }
  return help + "\n";
}

}  // namespace

std::string_view UsageText() {
  static const std::string text =
      "Usage: korvanel-view MENUFILE [--board BOARD] [--page N] [--html OUT]\n"
      "Show a Korvanel doors-menu file as the board's callers see it.\n"
      "\n" +
      OptionHelp("--board BOARD", "read the codes of this board: " + DialectOptionNames(" or ") +
                                      " (default: told by the file's credit lines)") +
      "  --page N             show only menu page N (pages end at the board's page\n"
      "                       break: @MORE@, @PAUSE@ or |PA)\n"
      "  --html OUT           write one HTML page to OUT instead of ANSI to stdout\n"
      "  -h, --help           show this help and exit\n"
      "  --version            show the program's name and version and exit\n"
      "\n"
      "Exit status: 0 on success, 1 when a file cannot be read, written or made\n"
      "sense of, 2 on a usage error.\n";
  return text;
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
        return UsageError{"--page takes a page number from 1 to " + std::to_string(kMaxPage) + ", not '" + value + "'"};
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
