// init: a new board's KORVANEL.DAT without doors and its KORVANEL.CFG.

#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "board_config.h"
#include "board_paths.h"
#include "command_line.h"
#include "doordb/database_format.h"
#include "errors/failure.h"
#include "platform/ascii_case.h"
#include "platform/channels.h"
#include "platform/disk.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

BoardDialect BoardArgument(const Arguments& args) {
  const std::string* board = args.Value("--board");
  if (board == nullptr) UsageError("init needs --board pcb or --board wildcat");
  if (std::optional<BoardDialect> dialect = DialectByOption(AsciiLower(*board))) return *dialect;
  UsageError("--board is pcb or wildcat, not \"" + *board + "\"");
}

std::string MenuArgument(const Arguments& args) {
  const std::string* menu = args.Value("--menu");
  if (menu == nullptr || menu->empty()) UsageError("init needs --menu PATH, the doors-menu file the board shows");
  // The path becomes one line of KORVANEL.CFG: a line end or end-of-file mark would split it.
  if (menu->find_first_of(std::string_view("\r\n\x1a\0", 4)) != std::string::npos) {
    UsageError("the --menu path holds a line end, an end-of-file mark or a NUL byte");
  }
  return *menu;
}

void RefuseExisting(std::string_view path, bool force) {
  if (IsDirectory(path)) Refuse(std::string(path) + ": is a directory");
  if (!force && Exists(path)) {
    Refuse(std::string(path) + ": already exists (korvanel-setup init --force starts it again)");
  }
}

void CreateDirectory(const BoardPaths& paths) {
  if (Exists(paths.directory)) {
    if (!IsDirectory(paths.directory)) Refuse(paths.directory + ": not a directory");
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(HostPathOf(paths.directory), error);
  if (error) Refuse(paths.directory + ": cannot create the directory: " + error.message());
}

// In place: an existing database keeps its file (other nodes may hold it open), gets the
// new header first and only then loses its doors.
void WriteDatabase(const std::string& path) {
  Channels files(RealDisk());
  try {
    files.Open(kRecordChannel, path, OpenMode::kRandom);
    files.Lock(kRecordChannel, 0, 0, kLockWaitMs);
    files.WriteAt(kRecordChannel, 0, NewHeaderSlot(1));
    files.Truncate(kRecordChannel, kSlotBytes);
    files.Close(kRecordChannel);
  } catch (const Failure& failure) {
    files.CloseAll();
    RefuseFileFailure(path, "cannot write", failure.code);
  }
}

// Also in place, and cut to length only after the new lines are there, so a run reading it
// meanwhile finds 15 lines.
void WriteConfiguration(const std::string& path, const std::string& text) {
  Channels files(RealDisk());
  try {
    files.Open(kRecordChannel, path, OpenMode::kWrite);
    files.WriteAt(kRecordChannel, 0, text);
    files.Truncate(kRecordChannel, text.size());
    files.Close(kRecordChannel);
  } catch (const Failure& failure) {
    files.CloseAll();
    RefuseFileFailure(path, "cannot write", failure.code);
  }
}

}  // namespace

int RunInit(const Arguments& args) {
  const BoardPaths paths = PathsOf(args.positional[0]);
  const BoardDialect dialect = BoardArgument(args);
  const std::string given = MenuArgument(args);
  if (std::optional<std::string> problem = ProgramDirectoryProblem(paths.directory)) {
    Refuse(paths.directory + ": " + *problem);
  }
  RefuseExisting(paths.database, args.Has("--force"));
  RefuseExisting(paths.configuration, args.Has("--force"));
  // Korvanel would take a relative path from whatever directory the board starts it in;
  // the sysop means the one they are in now.
  const bool relative = IsRelativeMenuPath(given);
  const std::string menu = relative ? AbsoluteMenuPath(CurrentDirectory(), given) : given;
  const std::string created = Exists(paths.directory) ? "" : HostPathOf(paths.directory);
  if (std::optional<std::string> problem = MenuTargetProblem(paths, menu, menu, created)) {
    Refuse("--menu " + given + ": " + *problem);
  }
  CreateDirectory(paths);
  WriteDatabase(paths.database);
  WriteConfiguration(paths.configuration, ConfigurationText(dialect, menu));
  if (relative) {
    std::cout << "menu path " << given << " is relative: stored as " << menu
              << ", taken from the current directory\n";
  }
  std::cout << "created " << paths.database << " (no doors) and " << paths.configuration << " ("
            << DialectOf(dialect).name << ", menu " << menu << ")\n";
  return 0;
}

}  // namespace kv::setup
