// restore: a copy of KORVANEL.DAT (a backup) put back while the board runs. A copy over the
// live file (cp) empties it first, and every run meanwhile finds no database ("Please run
// SETUP first!"); a new file renamed over it leaves the runs that already hold the old one
// writing their uses into a file no longer there. So the backup is checked first, then
// written over the live file in place, slot by slot, under a lock on the whole file (runs
// wait for it as for another node's slot lock), cut to its length and synced: a run before
// the restore has its use overwritten by the backup, one after counts on the backup, and
// none ever finds the file missing or short.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "check.h"
#include "command_line.h"
#include "door_database.h"
#include "doordb/database_format.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// Slots past the last a door count reaches are never read: a full board is 560,000 bytes.
constexpr std::uint64_t kMaxDatabaseBytes = static_cast<std::uint64_t>(SlotOfDoor(kMaxDoorCount)) * kSlotBytes;

std::string ReadBackup(Disk& disk, const std::string& name) {
  RegularFileRead read = ReadRegularFile(disk, name, kMaxDatabaseBytes);
  using Refusal = RegularFileRead::Refusal;
  if (read.refusal == Refusal::kNotRegular)
    Refuse(name + ": not a regular file (restore reads a copy of KORVANEL.DAT)");
  if (read.refusal == Refusal::kTooLarge) {
    Refuse(name + ": " + std::to_string(read.size) + " bytes, more than the " + std::to_string(kMaxDatabaseBytes) +
           " of a database of " + std::to_string(kMaxDoorCount - 1) + " doors");
  }
  if (read.error == DiskError::kNotFound) Refuse(name + ": no such file");
  if (read.error != DiskError::kNone) Refuse(name + ": cannot be read: " + std::string(DescribeDiskError(read.error)));
  return std::move(read.bytes);
}

// A backup that check would fault is refused whole: restoring it would put the fault live.
void CheckBackup(const BoardPaths& paths, const std::string& name) {
  const CheckReport report = CheckDatabaseFile(paths, name);
  if (report.problems.empty()) return;
  std::string problems;
  for (const std::string& problem : report.problems) problems += (problems.empty() ? "" : "; ") + problem;
  Refuse(name + ": not restored, since it is no database Korvanel can use: " + problems);
}

// Nodes go on running: the new header goes last when it adds doors (their records are
// there before the menu lists them) and first when it drops doors (the menu stops listing
// them before they go); the file is cut last.
std::size_t WriteOver(DoorDatabase& database, const std::string& backup) {
  const std::uint64_t oldLength = database.Length();
  const std::string old =
      database.ReadBytes(0, static_cast<std::size_t>(std::max<std::uint64_t>(oldLength, backup.size())));
  // The live header may be what is broken: then the order does not matter.
  const std::string_view oldHeader = std::string_view(old).substr(kLengthWordBytes, kMaxRecordText);
  const std::uint64_t oldCount = HasDigitDoorCount(oldHeader) ? ReadDoorCount(oldHeader) : 0;
  const bool headerFirst = ReadDoorCount(std::string_view(backup).substr(kLengthWordBytes)) < oldCount;
  std::vector<std::size_t> order;
  for (std::size_t at = kSlotBytes; at < backup.size(); at += kSlotBytes) order.push_back(at);
  order.insert(headerFirst ? order.begin() : order.end(), 0);
  std::size_t changed = 0;
  for (std::size_t at : order) {
    const std::string_view slot = std::string_view(backup).substr(at, kSlotBytes);
    if (at + slot.size() <= oldLength && std::string_view(old).substr(at, slot.size()) == slot) continue;
    database.WriteBytes(at, slot);
    ++changed;
  }
  if (oldLength > backup.size()) database.Truncate(backup.size());
  database.Sync();
  return changed;
}

}  // namespace

int RunRestore(Disk& disk, const Arguments& args) {
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  const std::string& name = args.positional[1];
  if (SameFile(disk, HostPathOf(disk, name), HostPathOf(disk, paths.database))) {
    Refuse(name + ": is " + paths.database + " itself; restore takes a copy of it");
  }
  const std::string backup = ReadBackup(disk, name);
  CheckBackup(paths, name);
  // What was checked is what is written.
  if (ReadBackup(disk, name) != backup) Refuse(name + ": changed while it was read; nothing was restored");
  const bool quiet = args.Has("-q");
  const bool rebuild = args.Has("--menu");
  if (rebuild) CheckMenuCanBeRebuilt(paths);

  std::size_t changed = 0;
  const std::optional<FileInfo> live = InfoOf(disk, HostPathOf(disk, paths.database));
  if (!live || live->size < kSlotBytes) {
    // No run writes a database that is missing or shorter than its header: it is made whole.
    if (!Exists(disk, paths.configuration)) {
      Refuse(paths.database + ": no such file, and no " + paths.configuration +
             " beside it: not a board's Korvanel directory (korvanel-setup init makes one)");
    }
    if (const DiskError error = ReplaceWholeFile(disk, HostPathOf(disk, paths.database), backup);
        error != DiskError::kNone) {
      Refuse(paths.database + ": cannot write: " + std::string(DescribeDiskError(error)));
    }
    changed = static_cast<std::size_t>(SlotsReachedBy(backup.size()));
  } else {
    DoorDatabase database(paths, Access::kReadWrite);
    database.LockAll();
    changed = WriteOver(database, backup);
    database.Close();
  }
  if (!quiet) {
    const std::int64_t doors =
        static_cast<std::int64_t>(ReadDoorCount(std::string_view(backup).substr(kLengthWordBytes))) - 1;
    std::cout << paths.database << ": restored from " << name << ": " << doors << (doors == 1 ? " door" : " doors")
              << ", " << changed << (changed == 1 ? " slot" : " slots") << " written\n";
    if (!rebuild && changed > 0) {
      std::cout << "the menu lists the restored doors from the next caller's run; --menu (or korvanel-setup menu "
                << paths.directory << ") rebuilds it now\n";
    }
  }
  RebuildMenuAfterChange(paths, rebuild, quiet);
  return 0;
}

}  // namespace kv::setup
