#pragma once
// The command line of korvanel-setup: one command, its positional arguments and options; the
// commands themselves, and the menu rebuild those that change doors share.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board_paths.h"

namespace kv::setup {

struct Arguments {
  std::vector<std::string> positional;                     // DIR first
  std::map<std::string, std::string, std::less<>> values;  // "--menu" -> "DOORS.MNU", the last one given
  std::map<std::string, std::vector<std::string>, std::less<>> allValues;  // every one, in order
  std::set<std::string, std::less<>> flags;                                // "--force"

  bool Has(std::string_view flag) const { return flags.count(flag) != 0; }
  const std::string* Value(std::string_view option) const;
  std::vector<std::string> Values(std::string_view option) const;
};

struct CommandSpec {
  std::string_view name;
  std::string_view synopsis;  // "add DIR DESCRIPTION"
  std::string_view summary;
  std::size_t positionals;  // DIR included
  std::vector<std::string_view> valueOptions;
  std::vector<std::string_view> flagOptions;
  int (*run)(Disk&, const Arguments&);
};

const CommandSpec* FindCommand(std::string_view name);

// The usage line and one line for each command.
std::string HelpText();

// Whether --help or -h stands before any "--".
bool AsksForHelp(std::span<const std::string_view> args);

// Whether --version stands before any "--".
bool AsksForVersion(std::span<const std::string_view> args);

// Options may come anywhere after the command, as "--name value" or "--name=value";
// "--" makes everything after it positional (a description starting with "--").
Arguments ParseArguments(const CommandSpec& command, std::span<const std::string_view> args);

// A door number as the sysop writes it: a whole number from 1 to 9998, digits only; 0 for
// anything else.
std::int64_t DoorNumberOf(std::string_view text);

// "a whole number from 1 to 9998", for the message that refuses one.
std::string DoorNumberRange();

// A door number argument; a usage error for anything else.
std::int64_t DoorNumberArgument(std::string_view text);

// Refuses a DIR without KORVANEL.DAT (for every command but init) when what was probably
// meant is plain: another argument is a board's Korvanel directory (the order swapped), or a
// directory in DIR is (the board's directory given for Korvanel's). Nothing when neither.
void RefuseMisplacedDirectory(Disk& disk, const CommandSpec& command, const Arguments& args);

// The commands, on the disk main hands down; each returns the exit status, or throws SetupError.
int RunInit(Disk& disk, const Arguments& args);
int RunConfig(Disk& disk, const Arguments& args);
int RunAdd(Disk& disk, const Arguments& args);
int RunDescribe(Disk& disk, const Arguments& args);
int RunDelete(Disk& disk, const Arguments& args);
int RunUndelete(Disk& disk, const Arguments& args);
int RunReset(Disk& disk, const Arguments& args);
int RunImport(Disk& disk, const Arguments& args);
int RunImportBoard(Disk& disk, const Arguments& args);
int RunRestore(Disk& disk, const Arguments& args);
int RunMenu(Disk& disk, const Arguments& args);
int RunList(Disk& disk, const Arguments& args);
int RunCheck(Disk& disk, const Arguments& args);
int RunWiring(Disk& disk, const Arguments& args);

// The menu pass of a Korvanel run, without the run: the board's menu file rewritten from
// KORVANEL.DAT, under the same lock and with the same bytes, and no door's use counted.
// Returns the menu's path as configuration line 2 gives it (in UTF-8); refuses, naming the
// file, when the pass fails. A relative line 2 is taken from the current directory, as
// Korvanel takes it, with a warning on stderr.
std::string RebuildMenu(const BoardPaths& paths);

// For the commands that change doors: with --menu, rebuilds the menu and says so unless -q.
void RebuildMenuIfAsked(const BoardPaths& paths, bool asked, bool quiet);

// What a command given --menu checks before its first write: that the menu pass could start
// and write the menu. Refuses, saying nothing was changed, when it could not.
void CheckMenuCanBeRebuilt(const BoardPaths& paths);

// RebuildMenuIfAsked after the change is stored: a failure then says, in its one line, that
// the change is stored and the menu is not, and exits with kExitStoredMenuNot.
void RebuildMenuAfterChange(const BoardPaths& paths, bool asked, bool quiet);

}  // namespace kv::setup
