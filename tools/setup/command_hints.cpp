// A program directory without KORVANEL.DAT is most often a slip on the command line: the
// arguments in the wrong order, or the board's directory for Korvanel's own. Refused with
// what was probably meant, rather than with a suggestion to make a new board.

#include <algorithm>
#include <vector>

#include "board_paths.h"
#include "command_line.h"
#include "platform/disk.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// Directories looked into for KORVANEL.DAT at most: a board's directory holds a few.
constexpr std::size_t kLookedInto = 200;

bool HoldsDatabase(Disk& disk, const std::string& directory) {
  return IsDirectory(disk, directory) && Exists(disk, PathsOf(disk, directory).database);
}

std::string Shown(const std::string& argument) {
  return argument.find_first_of(" \t\"'") == std::string::npos ? argument : Quoted(argument);
}

std::string CommandWith(const CommandSpec& command, const std::vector<std::string>& positional) {
  std::string line = "korvanel-setup ";
  line += command.name;
  for (const std::string& argument : positional) {
    line += ' ';
    line += Shown(argument);
  }
  return line;
}

}  // namespace

void RefuseMisplacedDirectory(Disk& disk, const CommandSpec& command, const Arguments& args) {
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  if (command.name == "init" || Exists(disk, paths.database)) return;
  std::string missing = paths.database;
  missing += ": no such file";
  // Another argument is a Korvanel directory: DIR comes first.
  for (std::size_t i = 1; i < args.positional.size(); ++i) {
    if (!HoldsDatabase(disk, args.positional[i])) continue;
    std::vector<std::string> swapped = args.positional;
    std::swap(swapped[0], swapped[i]);
    Refuse(missing + ", but " + args.positional[i] + " holds a board's KORVANEL.DAT: DIR comes first (" +
           CommandWith(command, swapped) + ")");
  }
  // The board's directory given for Korvanel's: one below holds the database.
  std::vector<std::string> names;
  if (!IsDirectory(disk, paths.directory) ||
      disk.ListDirectory(HostPathOf(disk, paths.directory), &names) != DiskError::kNone) {
    return;
  }
  std::sort(names.begin(), names.end());
  if (names.size() > kLookedInto) names.resize(kLookedInto);
  for (const std::string& name : names) {
    std::string below = paths.directory;
    if (below.back() != '/' && below.back() != '\\') below += '/';
    below += name;
    if (!HoldsDatabase(disk, below)) continue;
    std::vector<std::string> meant = args.positional;
    meant[0] = below;
    Refuse(missing + ", but " + below + " holds a board's KORVANEL.DAT: is that the Korvanel directory meant? (" +
           CommandWith(command, meant) + ")");
  }
}

}  // namespace kv::setup
