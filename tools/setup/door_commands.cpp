// add, describe, delete, undelete and reset: each changes one door's slot (add also the
// header), locking every slot it changes from before its read to after its write. Each
// says what it changed in one line (add: the new number), and with --menu rebuilds the
// menu right after.

#include <algorithm>
#include <iostream>

#include "command_line.h"
#include "door_database.h"
#include "door_text.h"
#include "doordb/database_format.h"
#include "platform/text_output.h"
#include "setup_error.h"
#include "wiring.h"

namespace kv::setup {
namespace {

std::string DoorName(const DoorDatabase& database, std::int64_t door) {
  return database.path() + ": door " + std::to_string(door);
}

// Reads door N's record under its slot lock, for a command that rewrites it.
std::string LockAndReadDoor(DoorDatabase& database, std::int64_t door) {
  const Header header = database.ReadHeader();
  database.ReadDoor(header, door);  // refuses a door that is not there before any lock
  database.LockSlot(SlotOfDoor(door));
  return database.ReadText(SlotOfDoor(door));
}

// The description a record holds, as list shows it.
std::string DescriptionOf(std::int64_t door, std::string_view text) {
  return Quoted(ListingOf(door, text).description);
}

// A description typed in a UTF-8 batch file reaches the tool garbled: cmd.exe reads the
// file in the OEM code page. It is stored as given, since it may be meant, with a warning.
void WarnIfMisread(const Arguments& args, std::int64_t door, std::string_view typed, std::string_view stored) {
  if (const std::optional<std::string> meant = MisreadUtf8Meaning(stored)) {
    std::cerr << "korvanel-setup: warning: door " << door << ": description " << Quoted(typed) << " looks like "
              << Quoted(*meant) << " in UTF-8 read as code page 437, as cmd.exe reads a .bat file saved in "
              << "UTF-8; it is stored as given. To mend it, put chcp 65001 in the .bat before this line (or "
              << "save the .bat in the OEM code page) and run: korvanel-setup describe " << args.positional[0] << ' '
              << door << ' ' << Quoted(*meant) << '\n';
  }
}

// The one line of a command that changed door N, then the menu when asked for.
void Done(const Arguments& args, const BoardPaths& paths, const std::string& line) {
  const bool quiet = args.Has("-q");
  if (!quiet) std::cout << line << '\n';
  RebuildMenuAfterChange(paths, args.Has("--menu"), quiet);
}

}  // namespace

int RunAdd(Disk& disk, const Arguments& args) {
  const std::string description = DescriptionField(args.positional[1]);
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  if (args.Has("--menu")) CheckMenuCanBeRebuilt(paths);
  DoorDatabase database(paths, Access::kReadWrite);
  database.LockSlot(kHeaderSlot);
  const Header header = database.ReadHeader();
  // The next number past both the count and the file, so no slot is ever overwritten.
  const std::int64_t door = std::max(static_cast<std::int64_t>(header.doorCount), database.SlotCount());
  const auto newCount = static_cast<std::uint64_t>(door) + 1;
  if (newCount > kMaxDoorCount) {
    Refuse(database.path() + ": full: door " + std::to_string(door) + " would make the door count " +
           std::to_string(newCount) + ", and the count holds at most " + std::to_string(kMaxDoorCount));
  }
  database.LockSlot(SlotOfDoor(door));
  // The door first, then the count: a failure in between leaves an unlisted slot, not a
  // listed door without a record.
  database.WriteText(SlotOfDoor(door), NeverUsedDoorText(description));
  database.WriteText(kHeaderSlot, WithDoorCount(header.text, newCount));
  database.Close();
  // The number is the whole output, so a script can take it; the menu is rebuilt quietly.
  std::cout << door << '\n';
  WarnIfMisread(args, door, args.positional[1], description);
  RebuildMenuAfterChange(paths, args.Has("--menu"), /*quiet=*/true);
  // For the sysop at a terminal only: a script reads the number alone, and stderr stays quiet.
  if (IsTerminal(StandardStream::kError)) {
    std::cout.flush();
    std::cerr << "korvanel-setup: the board's wiring for door " << door << ": korvanel-setup wiring "
              << args.positional[0] << ' ' << door << " --for BOARD (" << WiringBoardNames() << ")\n";
  }
  return 0;
}

int RunDescribe(Disk& disk, const Arguments& args) {
  const std::int64_t door = DoorNumberArgument(args.positional[1]);
  const std::string description = DescriptionField(args.positional[2]);
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  if (args.Has("--menu")) CheckMenuCanBeRebuilt(paths);
  DoorDatabase database(paths, Access::kReadWrite);
  const std::string old = LockAndReadDoor(database, door);
  if (IsDeleted(old)) Refuse(DoorName(database, door) + " is deleted (korvanel-setup undelete brings it back)");
  const std::string now = Redescribed(old, description);
  database.WriteText(SlotOfDoor(door), now);
  database.Close();
  WarnIfMisread(args, door, args.positional[2], description);
  Done(args, paths,
       "door " + std::to_string(door) + ": " + DescriptionOf(door, old) + " is now " + DescriptionOf(door, now));
  return 0;
}

int RunDelete(Disk& disk, const Arguments& args) {
  const std::int64_t door = DoorNumberArgument(args.positional[1]);
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  if (args.Has("--menu")) CheckMenuCanBeRebuilt(paths);
  DoorDatabase database(paths, Access::kReadWrite);
  const std::string old = LockAndReadDoor(database, door);
  if (IsDeleted(old)) Refuse(DoorName(database, door) + " is already deleted");
  database.WriteText(SlotOfDoor(door), MarkedDeleted(old));
  database.Close();
  Done(args, paths,
       "door " + std::to_string(door) + " " + DescriptionOf(door, old) + " deleted (the number stays taken)");
  return 0;
}

int RunUndelete(Disk& disk, const Arguments& args) {
  const std::int64_t door = DoorNumberArgument(args.positional[1]);
  const std::string description = DescriptionField(args.positional[2]);
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  if (args.Has("--menu")) CheckMenuCanBeRebuilt(paths);
  DoorDatabase database(paths, Access::kReadWrite);
  const std::string old = LockAndReadDoor(database, door);
  if (!IsDeleted(old)) Refuse(DoorName(database, door) + " is not deleted");
  const std::string now = Redescribed(old, description);
  database.WriteText(SlotOfDoor(door), now);
  database.Close();
  WarnIfMisread(args, door, args.positional[2], description);
  Done(args, paths, "door " + std::to_string(door) + " is back as " + DescriptionOf(door, now));
  return 0;
}

int RunReset(Disk& disk, const Arguments& args) {
  const std::int64_t door = DoorNumberArgument(args.positional[1]);
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  if (args.Has("--menu")) CheckMenuCanBeRebuilt(paths);
  DoorDatabase database(paths, Access::kReadWrite);
  const std::string old = LockAndReadDoor(database, door);
  if (old.size() != kDoorRecordText) {
    Refuse(DoorName(database, door) + ": the record is " + std::to_string(old.size()) +
           " bytes, not 54 (korvanel-setup describe rebuilds it)");
  }
  database.WriteText(SlotOfDoor(door), UsageCleared(old));
  database.Close();
  Done(args, paths,
       "door " + std::to_string(door) + " " + DescriptionOf(door, old) +
           ": last user, popularity and last access cleared");
  return 0;
}

}  // namespace kv::setup
