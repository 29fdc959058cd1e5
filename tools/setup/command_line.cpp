#include "command_line.h"

#include <algorithm>

#include "doordb/database_format.h"
#include "inputs/board_dialect.h"
#include "setup_error.h"
#include "wiring.h"

namespace kv::setup {
namespace {

const std::vector<CommandSpec>& Commands() {
  static const std::vector<CommandSpec> kCommands = {
      {"init",
       "init DIR --board B --menu PATH [--force [--drop-doors]] [--owner USER]",
       "create KORVANEL.DAT (no doors) and KORVANEL.CFG",
       1,
       {"--board", "--menu", "--owner"},
       {"--force", "--drop-doors"},
       RunInit},
      {"config",
       "config DIR [--board B] [--menu PATH] [--colour N=MACRO]... [--real-names|--handles] [--menu] [-q]",
       "change KORVANEL.CFG alone; with no option, repair its line ends",
       1,
       {"--board", "--menu", "--colour"},
       {"--real-names", "--handles", "--menu", "-q"},
       RunConfig},
      {"add", "add DIR DESCRIPTION [--menu]", "add a door and print its number", 2, {}, {"--menu"}, RunAdd},
      {"describe",
       "describe DIR N DESCRIPTION [--menu] [-q]",
       "give door N a new description",
       3,
       {},
       {"--menu", "-q"},
       RunDescribe},
      {"delete",
       "delete DIR N [--menu] [-q]",
       "mark door N deleted (the number stays taken)",
       2,
       {},
       {"--menu", "-q"},
       RunDelete},
      {"undelete",
       "undelete DIR N DESCRIPTION [--menu] [-q]",
       "bring deleted door N back with a new description",
       3,
       {},
       {"--menu", "-q"},
       RunUndelete},
      {"reset",
       "reset DIR N [--menu] [-q]",
       "clear door N's last user, popularity and last access",
       2,
       {},
       {"--menu", "-q"},
       RunReset},
      {"import",
       "import DIR FILE.csv [--usage] [--menu] [-q]",
       "add or change the doors of a CSV file as list --csv writes it",
       2,
       {},
       {"--usage", "--menu", "-q"},
       RunImport},
      {"import-board",
       "import-board DIR FILE --from BOARD [--delete-gone] [--dry-run] [--menu] [-q]",
       "take the doors of the board's own door list (synchronet, vision3, wwiv, enigma)",
       2,
       {"--from"},
       {"--delete-gone", "--dry-run", "--menu", "-q"},
       RunImportBoard},
      {"restore",
       "restore DIR FILE [--menu] [-q]",
       "put a backup of KORVANEL.DAT back, safe while nodes run",
       2,
       {},
       {"--menu", "-q"},
       RunRestore},
      {"menu", "menu DIR [-q]", "rebuild the menu file as a run does, counting no use", 1, {}, {"-q"}, RunMenu},
      {"list",
       "list DIR [--csv|--excel|--json]",
       "show every door (--excel: CSV as Excel opens it)",
       1,
       {},
       {"--csv", "--excel", "--json"},
       RunList},
      {"check", "check DIR [--as USER]", "report damage in KORVANEL.DAT and KORVANEL.CFG", 1, {"--as"}, {}, RunCheck},
      {"wiring",
       "wiring DIR N --for BOARD [--korvanel PATH]",
       "print how BOARD starts Korvanel beside door N",
       2,
       {"--for", "--korvanel"},
       {},
       RunWiring},
  };
  return kCommands;
}

bool Contains(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

const std::string* Arguments::Value(std::string_view option) const {
  auto found = values.find(option);
  return found == values.end() ? nullptr : &found->second;
}

std::vector<std::string> Arguments::Values(std::string_view option) const {
  auto found = allValues.find(option);
  return found == allValues.end() ? std::vector<std::string>{} : found->second;
}

const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& command : Commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string HelpText() {
  // A synopsis too long for the column has its summary on the next line.
  constexpr std::size_t kColumn = 52;
  std::size_t width = 0;
  for (const CommandSpec& command : Commands()) {
    if (command.synopsis.size() <= kColumn) width = std::max(width, command.synopsis.size());
  }
  std::string text = "usage: korvanel-setup COMMAND DIR [ARGUMENTS]   (DIR: the board's Korvanel directory)\n";
  for (const CommandSpec& command : Commands()) {
    text += "  ";
    text += command.synopsis;
    if (command.synopsis.size() > width) {
      text += '\n';
      text.append(width + 4, ' ');
    } else {
      text.append(width - command.synopsis.size() + 2, ' ');
    }
    text += command.summary;
    text += '\n';
  }
  text += "B, the board: " + DialectOptionNames() + ".\n";
  text += "BOARD, for wiring: " + WiringBoardNames() + ".\n";
  text +=
      "--menu rebuilds the menu right after the change (config: --menu with no PATH after it);\n"
      "-q (--quiet) prints nothing on success.\n";
  text += "korvanel-setup --help shows this text, korvanel-setup --version the version.\n";
  return text;
}

bool AsksForHelp(std::span<const std::string_view> args) {
  for (std::string_view arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

bool AsksForVersion(std::span<const std::string_view> args) {
  for (std::string_view arg : args) {
    if (arg == "--") return false;
    if (arg == "--version") return true;
  }
  return false;
}

Arguments ParseArguments(const CommandSpec& command, std::span<const std::string_view> args) {
  Arguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (!optionsEnded && (arg == "-q" || arg == "--quiet")) arg = "-q";
    const bool option = arg == "-q" || (arg.size() >= 3 && arg.substr(0, 2) == "--");
    if (optionsEnded || !option) {
      if (arg == "--") {
        optionsEnded = true;
      } else {
        parsed.positional.emplace_back(arg);
      }
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    // An option that is both (config's --menu: a new path, or the rebuild) takes the next
    // argument as its value unless that is another option, or there is none.
    const bool valueFollows = i + 1 < args.size() && !args[i + 1].starts_with("-");
    const bool asFlag = Contains(command.flagOptions, name) && equals == std::string_view::npos &&
                        (!Contains(command.valueOptions, name) || !valueFollows);
    if (asFlag) {
      parsed.flags.emplace(name);
    } else if (Contains(command.valueOptions, name)) {
      if (equals != std::string_view::npos) {
        parsed.values[std::string(name)] = std::string(arg.substr(equals + 1));
      } else if (i + 1 < args.size()) {
        parsed.values[std::string(name)] = std::string(args[++i]);
      } else {
        UsageError(std::string(name) + " needs a value");
      }
      parsed.allValues[std::string(name)].push_back(parsed.values[std::string(name)]);
    } else {
      UsageError(std::string(command.name) + " has no option " + std::string(name));
    }
  }
  if (parsed.positional.size() != command.positionals) {
    UsageError(std::string(command.name) + " takes " + std::to_string(command.positionals) + " argument" +
               (command.positionals == 1 ? "" : "s") + ", not " + std::to_string(parsed.positional.size()));
  }
  if (parsed.positional[0].empty()) UsageError("DIR is empty");
  return parsed;
}

std::int64_t DoorNumberOf(std::string_view text) {
  // The doors of a count of 9999 at most are 1 to 9998: four digits.
  const bool digits = !text.empty() && text.size() <= 4 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::int64_t door = digits ? std::stoll(std::string(text)) : 0;
  return door >= 1 && door < static_cast<std::int64_t>(kMaxDoorCount) ? door : 0;
}

std::string DoorNumberRange() { return "a whole number from 1 to " + std::to_string(kMaxDoorCount - 1); }

std::int64_t DoorNumberArgument(std::string_view text) {
  const std::int64_t door = DoorNumberOf(text);
  if (door == 0) UsageError("door number \"" + std::string(text) + "\" is not " + DoorNumberRange());
  return door;
}

}  // namespace kv::setup
