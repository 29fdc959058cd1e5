#pragma once
// The command line of korvanel-setup: one command, its positional arguments and options.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::setup {

struct Arguments {
  std::vector<std::string> positional;  // DIR first
  std::map<std::string, std::string, std::less<>> values;  // "--menu" -> "DOORS.MNU"
  std::set<std::string, std::less<>> flags;                // "--force"

  bool Has(std::string_view flag) const { return flags.count(flag) != 0; }
  const std::string* Value(std::string_view option) const;
};

struct CommandSpec {
  std::string_view name;
  std::string_view synopsis;  // "add DIR DESCRIPTION"
  std::string_view summary;
  std::size_t positionals;    // DIR included
  std::vector<std::string_view> valueOptions;
  std::vector<std::string_view> flagOptions;
  int (*run)(const Arguments&);
};

const CommandSpec* FindCommand(std::string_view name);

// The usage line and one line for each command.
std::string HelpText();

// Whether --help or -h stands before any "--".
bool AsksForHelp(std::span<const std::string_view> args);

// Options may come anywhere after the command, as "--name value" or "--name=value";
// "--" makes everything after it positional (a description starting with "--").
Arguments ParseArguments(const CommandSpec& command, std::span<const std::string_view> args);

// A door number argument: a whole number from 1 to 9999, digits only.
std::int64_t DoorNumberArgument(std::string_view text);

}  // namespace kv::setup
