// add, describe, delete, undelete and reset: each changes one door's slot (add also the
// header), locking every slot it changes from before its read to after its write.

#include <algorithm>
#include <iostream>

#include "commands.h"
#include "description.h"
#include "door_database.h"
#include "door_text.h"
#include "doordb/door_record.h"
#include "setup_error.h"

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

}  // namespace

int RunAdd(const Arguments& args) {
  const std::string description = DescriptionField(args.positional[1]);
  DoorDatabase database(PathsOf(args.positional[0]), Access::kReadWrite);
  database.LockSlot(1);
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
  database.WriteText(SlotOfDoor(door), NewDoorText(description));
  database.WriteText(1, WithDoorCount(header.text, newCount));
  database.Close();
  std::cout << door << '\n';
  return 0;
}

int RunDescribe(const Arguments& args) {
  const std::int64_t door = DoorNumberArgument(args.positional[1]);
  const std::string description = DescriptionField(args.positional[2]);
  DoorDatabase database(PathsOf(args.positional[0]), Access::kReadWrite);
  const std::string old = LockAndReadDoor(database, door);
  if (IsDeleted(old)) Refuse(DoorName(database, door) + " is deleted (korvanel-setup undelete brings it back)");
  database.WriteText(SlotOfDoor(door), Redescribed(old, description));
  database.Close();
  return 0;
}

int RunDelete(const Arguments& args) {
  const std::int64_t door = DoorNumberArgument(args.positional[1]);
  DoorDatabase database(PathsOf(args.positional[0]), Access::kReadWrite);
  const std::string old = LockAndReadDoor(database, door);
  if (IsDeleted(old)) Refuse(DoorName(database, door) + " is already deleted");
  database.WriteText(SlotOfDoor(door), MarkedDeleted(old));
  database.Close();
  return 0;
}

int RunUndelete(const Arguments& args) {
  const std::int64_t door = DoorNumberArgument(args.positional[1]);
  const std::string description = DescriptionField(args.positional[2]);
  DoorDatabase database(PathsOf(args.positional[0]), Access::kReadWrite);
  const std::string old = LockAndReadDoor(database, door);
  if (!IsDeleted(old)) Refuse(DoorName(database, door) + " is not deleted");
  database.WriteText(SlotOfDoor(door), Redescribed(old, description));
  database.Close();
  return 0;
}

int RunReset(const Arguments& args) {
  const std::int64_t door = DoorNumberArgument(args.positional[1]);
  DoorDatabase database(PathsOf(args.positional[0]), Access::kReadWrite);
  const std::string old = LockAndReadDoor(database, door);
  if (old.size() != kDoorRecordText) {
    Refuse(DoorName(database, door) + ": the record is " + std::to_string(old.size()) +
           " bytes, not 54 (korvanel-setup describe rebuilds it)");
  }
  database.WriteText(SlotOfDoor(door), UsageCleared(old));
  database.Close();
  return 0;
}

}  // namespace kv::setup
