#pragma once
// The program directory of a board and Korvanel's files in it, named the way the sysop gave
// the directory, so messages quote what they typed; and where configuration line 2 leads.

#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace kv::setup {

struct BoardPaths {
  std::string directory;
  std::string database;       // directory + "/KORVANEL.DAT"
  std::string configuration;  // directory + "/KORVANEL.CFG"
  std::string errorLog;       // directory + "/ERROR.LOG"
  std::string boardDoors;     // directory + "/KORVANEL.MAP": import-board's board keys
  Disk* disk = nullptr;       // where they lie: the disk main handed down
};

BoardPaths PathsOf(Disk& disk, std::string_view directory);

// The Linux path Korvanel would use for `path` (separators, drive letter, letter case).
std::string HostPathOf(Disk& disk, std::string_view path);

// Root's side of the rule every program keeps (platform/user.h): run as root on a board of
// another user, the command goes on as that user, or is refused when the program directory is
// a link root must not follow.
void ActAsOwnerOfBoard(Disk& disk, std::string_view directory);

// Whether a file or directory exists under the path, looked up as Korvanel would.
bool Exists(Disk& disk, std::string_view path);
bool IsDirectory(Disk& disk, std::string_view path);

// Why the board could never hand `directory` to Korvanel, or nothing: Korvanel gets one
// command line, cut at its first two blanks and ended by a carriage return, so the
// directory (made absolute) may hold neither.
std::optional<std::string> ProgramDirectoryProblem(std::string_view directory);

// Line 2 names the menu file every run empties and writes whole, so a path that cannot take
// it, or that names one of Korvanel's own files, costs the board its menu or its files. init
// refuses such a path and check reports it.

// Whether a DOS-style path is taken from the current directory: after an optional drive
// letter it does not start with a separator ("DOORS.MNU", "C:DOORS.MNU", "..\DOORS.MNU").
bool IsRelativeMenuPath(std::string_view dosPath);

// A relative path made absolute from `base`, its drive letter dropped as Korvanel drops it.
std::string AbsoluteMenuPath(const std::string& base, std::string_view dosPath);

// What is wrong with `menuPath` (mapped from the current directory, as Korvanel maps it) as
// the board's menu file, or nothing. `toBeCreated` is the program directory init is about
// to create, which may hold the menu (empty when nothing will be created). The text starts
// with the path, quoted as `shown`.
std::optional<std::string> MenuTargetProblem(const BoardPaths& paths, std::string_view menuPath,
                                             const std::string& shown, const std::string& toBeCreated = "");

}  // namespace kv::setup
