// init: a new board's KORVANEL.DAT without doors and its KORVANEL.CFG.

#include <algorithm>
#include <iostream>
#include <optional>

#include "board_config.h"
#include "board_options.h"
#include "board_paths.h"
#include "command_line.h"
#include "doordb/database_format.h"
#include "errors/failure.h"
#include "files/channels.h"
#include "platform/disk.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/user.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

BoardDialect BoardArgument(const Arguments& args) {
  if (std::optional<BoardDialect> dialect = BoardOption(args)) return *dialect;
  UsageError("init needs --board " + DialectOptionNames());
}

std::string MenuArgument(const Arguments& args) {
  const std::string* menu = args.Value("--menu");
  if (menu == nullptr || menu->empty()) UsageError("init needs --menu PATH, the doors-menu file the board shows");
  return *MenuOption(args);
}

// The doors an existing database holds, as far as its header count and its length tell.
std::int64_t DoorsHeldBy(const std::string& databasePath) {
  std::string bytes;
  if (ReadWholeFile(HostPathOf(databasePath), &bytes) != DiskError::kNone || bytes.size() < kSlotBytes) return 0;
  std::int64_t doors = SlotsReachedBy(bytes.size()) - 1;
  const std::size_t length = LengthWordOf(bytes.data());
  if (length <= kMaxRecordText) {
    const std::string_view header(bytes.data() + kLengthWordBytes, length);
    if (HasDigitDoorCount(header)) doors = std::max(doors, static_cast<std::int64_t>(ReadDoorCount(header)) - 1);
  }
  return doors;
}

// --force alone starts an empty database again; one with doors takes --drop-doors as well,
// so a sysop who only meant to change the configuration is told what it would cost.
void RefuseDroppingDoors(const BoardPaths& paths, bool dropDoors) {
  if (dropDoors || !Exists(paths.database)) return;
  const std::int64_t doors = DoorsHeldBy(paths.database);
  if (doors <= 0) return;
  Refuse(paths.database + ": holds " + std::to_string(doors) + (doors == 1 ? " door" : " doors") +
         ", which init --force would drop: add --drop-doors to start the database again without " +
         (doors == 1 ? "it" : "them") + ", or change KORVANEL.CFG alone with korvanel-setup config");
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
  if (DiskError error = MakeDirectories(HostPathOf(paths.directory)); error != DiskError::kNone) {
    Refuse(paths.directory + ": cannot create the directory: " + std::string(DescribeDiskError(error)));
  }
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

// --owner: the user the board runs Korvanel as, found before anything is written.
std::optional<SystemUser> OwnerArgument(const Arguments& args) {
  const std::string* owner = args.Value("--owner");
  if (owner == nullptr) return std::nullopt;
  std::string why;
  std::optional<SystemUser> user = FindUser(*owner, &why);
  if (!user) Refuse("--owner " + *owner + ": " + why);
  return user;
}

// What a run as that user writes: the program directory (ERROR.LOG is made there), both
// files, the menu's directory (the new menu is made there) and what is already there.
void GiveToOwner(const BoardPaths& paths, const std::string& menu, const SystemUser& user) {
  const std::string menuHost = HostPathOf(menu);
  const std::string menuDirectory = ParentOf(menuHost).empty() ? "." : ParentOf(menuHost);
  std::vector<std::pair<std::string, std::string>> given = {
      {HostPathOf(paths.directory), paths.directory}, {HostPathOf(paths.database), paths.database},
      {HostPathOf(paths.configuration), paths.configuration}, {menuDirectory, menuDirectory}};
  for (const std::string& maybe : {menuHost, HostPathOf(paths.errorLog)}) {
    if (InfoOf(maybe)) given.emplace_back(maybe, maybe);
  }
  std::string names;
  for (const auto& [host, shown] : given) {
    if (const DiskError error = GiveToUser(host, user); error != DiskError::kNone) {
      Refuse(shown + ": cannot give it to user " + user.name + ": " + std::string(DescribeDiskError(error)));
    }
    names += (names.empty() ? "" : ", ") + shown;
  }
  std::cout << "gave " << names << " to user " << user.name << '\n';
}

}  // namespace

int RunInit(const Arguments& args) {
  const BoardPaths paths = PathsOf(args.positional[0]);
  const BoardDialect dialect = BoardArgument(args);
  const std::string given = MenuArgument(args);
  const std::optional<SystemUser> owner = OwnerArgument(args);
  RefuseUnusableProgramDirectory(paths);
  const bool dropDoors = args.Has("--drop-doors");
  const bool force = args.Has("--force") || dropDoors;
  RefuseExisting(paths.database, force);
  RefuseExisting(paths.configuration, force);
  bool relative = false;
  const std::string created = Exists(paths.directory) ? "" : HostPathOf(paths.directory);
  const std::string menu = StoredMenuPath(given, paths, &relative, created);
  RefuseDroppingDoors(paths, dropDoors);
  CreateDirectory(paths);
  WriteDatabase(paths.database);
  WriteConfiguration(paths.configuration, ConfigurationText(dialect, menu));
  if (relative) std::cout << RelativeMenuNote(given, menu) << '\n';
  std::cout << "created " << paths.database << " (no doors) and " << paths.configuration << " ("
            << DialectOf(dialect).name << ", menu " << menu << ")\n";
  if (owner) GiveToOwner(paths, menu, *owner);
  return 0;
}

}  // namespace kv::setup
