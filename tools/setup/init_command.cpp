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
#include "files/tool_files.h"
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
std::int64_t DoorsHeldBy(Disk& disk, const std::string& databasePath) {
  std::string bytes;
  if (ReadWholeFile(disk, HostPathOf(disk, databasePath), &bytes) != DiskError::kNone || bytes.size() < kSlotBytes) {
    return 0;
  }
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
  Disk& disk = *paths.disk;
  if (dropDoors || !Exists(disk, paths.database)) return;
  const std::int64_t doors = DoorsHeldBy(disk, paths.database);
  if (doors <= 0) return;
  Refuse(paths.database + ": holds " + std::to_string(doors) + (doors == 1 ? " door" : " doors") +
         ", which init --force would drop: add --drop-doors to start the database again without " +
         (doors == 1 ? "it" : "them") + ", or change KORVANEL.CFG alone with korvanel-setup config");
}

void RefuseExisting(Disk& disk, std::string_view path, bool force) {
  if (IsDirectory(disk, path)) Refuse(std::string(path) + ": is a directory");
  if (!force && Exists(disk, path)) {
    Refuse(std::string(path) + ": already exists (korvanel-setup init --force starts it again)");
  }
}

void CreateDirectory(const BoardPaths& paths) {
  Disk& disk = *paths.disk;
  if (Exists(disk, paths.directory)) {
    if (!IsDirectory(disk, paths.directory)) Refuse(paths.directory + ": not a directory");
    return;
  }
  if (DiskError error = MakeDirectories(disk, HostPathOf(disk, paths.directory)); error != DiskError::kNone) {
    Refuse(paths.directory + ": cannot create the directory: " + std::string(DescribeDiskError(error)));
  }
}

// In place: an existing database keeps its file (other nodes may hold it open), gets the
// new header first and only then loses its doors.
void WriteDatabase(Disk& disk, const std::string& path) {
  try {
    ToolFile file(disk, path, OpenMode::kRandom);
    file.Lock(0, 0);
    file.WriteAt(0, NewHeaderSlot(1));
    file.Truncate(kSlotBytes);
    file.Close();
  } catch (const Failure& failure) {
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

// Whether `user` may make and remove files in a directory as its owner or through a group:
// a directory every user may write (a sticky /tmp) is nobody's board.
bool MayWriteIn(const FileInfo& directory, const SystemUser& user) {
  if (user.uid == 0) return true;
  const auto in = [&](std::uint32_t bits) { return (directory.permissions & bits) == bits; };
  if (directory.owner == user.uid) return in(0300);
  return std::find(user.groups.begin(), user.groups.end(), directory.group) != user.groups.end() && in(0030);
}

// --owner gives the board's user only what init makes: an existing directory that user may
// not write is somebody else's, and stays so.
void RefuseForeignDirectory(Disk& disk, const std::string& shown, const std::string& host, const SystemUser& user,
                            std::string_view what, std::string_view way) {
  const std::optional<FileInfo> info = InfoOf(disk, host);
  if (!info || MayWriteIn(*info, user)) return;
  Refuse(shown + ": " + std::string(what) + " is another user's, and user " + user.name +
         " may not write in it: init --owner gives the board's user only the directories init makes, so " +
         std::string(way) + ", or let a group of " + user.name + "'s write in it (chgrp GROUP " + shown +
         " && chmod g+w " + shown + ")");
}

// The program directory itself may not be a link: root would follow it wherever it leads.
void RefuseLinkedDirectory(const BoardPaths& paths) {
  Disk& disk = *paths.disk;
  FileInfo name;
  if (disk.InfoOfName(HostPathOf(disk, paths.directory), &name) == DiskError::kNone && name.kind == FileKind::kOther) {
    Refuse(paths.directory +
           ": is a symbolic link, which init --owner does not follow: name the directory it "
           "leads to");
  }
}

// The directories init makes for the board's user, given to that user: the program directory
// and, when it made that too, the menu's. What is already there is never given away.
std::vector<std::string> MakeDirectoriesFor(const BoardPaths& paths, const std::string& menuDirectory,
                                            const SystemUser& user) {
  Disk& disk = *paths.disk;
  std::vector<std::string> given;
  for (const std::string& directory : {menuDirectory, paths.directory}) {
    if (Exists(disk, directory)) continue;
    bool made = false;
    if (const DiskError error = MakeDirectoryFor(HostPathOf(disk, directory), user, &made); error != DiskError::kNone) {
      Refuse(directory + ": cannot create the directory for user " + user.name + ": " +
             std::string(DescribeDiskError(error)) +
             (error == DiskError::kAccessDenied ? " (a symbolic link on the way that is not root's is not followed)"
                                                : ""));
    }
    if (made) given.push_back(directory);
  }
  return given;
}

void Become(const SystemUser& user) {
  std::string why;
  if (!IsCurrentUser(user) && !BecomeUser(user, &why)) Refuse("--owner " + user.name + ": " + why);
}

}  // namespace

// With --owner, root makes only the directories the board's user cannot and does the rest as
// that user, so a file of the board is never made, written or chowned through what that user
// may have planted.
int RunInit(Disk& disk, const Arguments& args) {
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  const BoardDialect dialect = BoardArgument(args);
  const std::string given = MenuArgument(args);
  const std::optional<SystemUser> owner = OwnerArgument(args);
  RefuseUnusableProgramDirectory(paths);
  if (owner) {
    if (!IsCurrentUser(*owner) && !RunsAsRoot()) {
      Refuse("--owner " + owner->name + ": only root can make a board for another user");
    }
    if (RunsAsRoot()) RefuseLinkedDirectory(paths);
    RefuseForeignDirectory(disk, paths.directory, HostPathOf(disk, paths.directory), *owner, "the program directory",
                           "name a new directory under it (korvanel-setup init " + paths.directory + "/kv ...)");
    if (Exists(disk, paths.directory)) Become(*owner);
  } else {
    ActAsOwnerOfBoard(disk, paths.directory);
  }
  const bool dropDoors = args.Has("--drop-doors");
  const bool force = args.Has("--force") || dropDoors;
  RefuseExisting(disk, paths.database, force);
  RefuseExisting(disk, paths.configuration, force);
  bool relative = false;
  const std::string created = Exists(disk, paths.directory) ? "" : HostPathOf(disk, paths.directory);
  const std::string menu = StoredMenuPath(given, paths, &relative, created);
  const std::string menuHost = HostPathOf(disk, menu);
  const std::string menuDirectory = ParentOf(menuHost).empty() ? "." : ParentOf(menuHost);
  if (owner) {
    RefuseForeignDirectory(disk, menuDirectory, menuDirectory, *owner, "the menu's directory",
                           "put the menu in a directory of the board's own (mkdir " + menuDirectory + "/" +
                               owner->name + " && chown " + owner->name + ": " + menuDirectory + "/" + owner->name +
                               ")");
  }
  RefuseDroppingDoors(paths, dropDoors);
  std::vector<std::string> givenAway;
  if (owner && !IsCurrentUser(*owner) && !Exists(disk, paths.directory)) {
    givenAway = MakeDirectoriesFor(paths, menuDirectory, *owner);
    Become(*owner);
  } else {
    CreateDirectory(paths);
  }
  WriteDatabase(disk, paths.database);
  ReplaceConfiguration(paths, ConfigurationText(dialect, menu));
  if (relative) std::cout << RelativeMenuNote(given, menu) << '\n';
  std::cout << "created " << paths.database << " (no doors) and " << paths.configuration << " ("
            << DialectOf(dialect).name << ", menu " << menu << ")" << (owner ? " as user " + owner->name : "") << "\n";
  if (!givenAway.empty()) {
    std::string names;
    for (const std::string& name : givenAway) names += (names.empty() ? "" : ", ") + name;
    std::cout << "gave " << names << " to user " << owner->name << '\n';
  }
  return 0;
}

}  // namespace kv::setup
