#pragma once
// check: KORVANEL.DAT and KORVANEL.CFG checked against what Korvanel needs of them, each
// problem as a sentence and a one-line summary of each file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board_paths.h"

namespace kv::setup {

// What check found in one file.
struct CheckReport {
  std::string path;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;  // what may be meant, but is worth a look
  std::string facts;                  // "20 doors (2 deleted)", said when there are no problems

  // "<path>: <facts>, no problems" or "<path>: 3 problems", and ", 1 warning" after either.
  std::string Summary() const;
};

// The report of `path`: "no such file" when it is missing, "cannot read" when the file
// layer fails, and otherwise what `check` finds.
CheckReport CheckFile(Disk& disk, const std::string& path, const std::function<void(CheckReport&)>& check);

// Every slot of KORVANEL.DAT.
CheckReport CheckDatabase(const BoardPaths& paths);
// The same for another file that is to become the board's KORVANEL.DAT (a backup).
CheckReport CheckDatabaseFile(const BoardPaths& paths, const std::string& path);

// Why the copy every run writes the menu into first, the menu's name and .KVTMP beside it,
// cannot be made under the menu path of configuration line 2: a name past what a file name
// may be. Nothing when it can.
std::optional<std::string> TemporaryMenuNameProblem(Disk& disk, std::string_view menuPath);

// KORVANEL.CFG the way Korvanel reads it: 15 lines by its line rules, CR LF line ends, a
// board type, a menu path whose directory exists, colour macros of the dialect. A relative
// menu path is checked from the current directory, as Korvanel takes it, with a warning that
// it depends on where the board starts Korvanel.
CheckReport CheckConfiguration(const BoardPaths& paths);

// What a run opens, opened as the run opens it by `user`, the user this process runs as:
// problems of the database go into `database`, those of the menu and ERROR.LOG into reports
// of their own in `reports`, made only when there is a problem.
void CheckRunAccess(const BoardPaths& paths, const std::string& user, std::vector<CheckReport>& reports,
                    CheckReport& database);

}  // namespace kv::setup
