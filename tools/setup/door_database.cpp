#include "door_database.h"

#include "doordb/slot.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "platform/disk.h"
#include "setup_error.h"

namespace kv::setup {

DoorDatabase::DoorDatabase(const BoardPaths& paths, Access access) : path_(paths.database) {
  Disk& disk = *paths.disk;
  // Opening for record access would create a missing file; a missing database is an error here.
  if (!Exists(disk, path_)) {
    Refuse(path_ + ": no such file (create the board's database with korvanel-setup init)");
  }
  try {
    file_.emplace(disk, path_, access == Access::kReadOnly ? OpenMode::kRead : OpenMode::kRandom);
  } catch (const Failure& failure) {
    Fail(failure.code, "cannot open");
  }
  if (Length() < kSlotBytes) {
    Refuse(path_ + ": only " + std::to_string(Length()) +
           " bytes, not even a header record (start it again with korvanel-setup init --force)");
  }
}

DoorDatabase::~DoorDatabase() = default;

void DoorDatabase::Fail(int code, std::string_view doing) {
  file_.reset();
  RefuseFileFailure(path_, doing, code);
}

std::uint64_t DoorDatabase::Length() {
  try {
    return file_->Length();
  } catch (const Failure& failure) {
    Fail(failure.code, "cannot read");
  }
}

std::int64_t DoorDatabase::SlotCount() { return SlotsReachedBy(Length()); }

void DoorDatabase::LockSlot(std::int64_t slot) {
  try {
    file_->Lock(SlotOffset(slot), kSlotBytes);
  } catch (const Failure& failure) {
    if (failure.code == code::kPermissionDenied) {
      Fail(failure.code, "slot " + std::to_string(slot) + " stayed locked by another program for " +
                             std::to_string(kLockWaitMs / 1000) + " seconds");
    }
    Fail(failure.code, "cannot lock slot " + std::to_string(slot));
  }
}

void DoorDatabase::LockAll() {
  try {
    file_->Lock(0, 0);
  } catch (const Failure& failure) {
    if (failure.code == code::kPermissionDenied) {
      Fail(failure.code,
           "a slot stayed locked by another program for " + std::to_string(kLockWaitMs / 1000) + " seconds");
    }
    Fail(failure.code, "cannot lock the file");
  }
}

std::string DoorDatabase::ReadText(std::int64_t slot) {
  try {
    return ReadSlot(file_->channels(), file_->channel(), slot);
  } catch (const Failure& failure) {
    if (failure.code == code::kBadRecordLength) {
      Refuse(path_ + ": slot " + std::to_string(slot) +
             " has a length word above 54 (korvanel-setup check tells more)");
    }
    Fail(failure.code, "cannot read slot " + std::to_string(slot));
  }
}

void DoorDatabase::WriteText(std::int64_t slot, std::string_view text) {
  try {
    WriteSlot(file_->channels(), file_->channel(), slot, text);
  } catch (const Failure& failure) {
    Fail(failure.code, "cannot write slot " + std::to_string(slot));
  }
}

std::string DoorDatabase::ReadBytes(std::uint64_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  try {
    file_->ReadAt(offset, bytes.data(), count);
  } catch (const Failure& failure) {
    Fail(failure.code, "cannot read");
  }
  return bytes;
}

void DoorDatabase::WriteBytes(std::uint64_t offset, std::string_view bytes) {
  try {
    file_->WriteAt(offset, bytes);
  } catch (const Failure& failure) {
    Fail(failure.code, "cannot write");
  }
}

void DoorDatabase::Truncate(std::uint64_t length) {
  try {
    file_->Truncate(length);
  } catch (const Failure& failure) {
    Fail(failure.code, "cannot cut to " + std::to_string(length) + " bytes");
  }
}

void DoorDatabase::Sync() {
  try {
    file_->channels().Sync(file_->channel());
  } catch (const Failure& failure) {
    Fail(failure.code, "cannot put on the disk");
  }
}

Header DoorDatabase::ReadHeader() {
  Header header;
  header.text = ReadText(kHeaderSlot);
  if (!HasDigitDoorCount(header.text)) {
    Refuse(path_ + ": the header record holds no readable door count (korvanel-setup check tells more)");
  }
  header.doorCount = ReadDoorCount(header.text);
  return header;
}

std::string DoorDatabase::ReadDoor(const Header& header, std::int64_t door) {
  const auto count = static_cast<std::int64_t>(header.doorCount);
  if (door >= count) {
    const std::string doors = count <= 1   ? "it has no doors"
                              : count == 2 ? "its only door is 1"
                                           : "its doors are 1 to " + std::to_string(count - 1);
    Refuse(path_ + ": no door " + std::to_string(door) + " (" + doors + ")");
  }
  if (SlotOfDoor(door) > SlotCount()) {
    Refuse(path_ + ": door " + std::to_string(door) +
           " is counted in the header but missing from the file (korvanel-setup check tells more)");
  }
  return ReadText(SlotOfDoor(door));
}

void DoorDatabase::Close() {
  try {
    file_->Close();
  } catch (const Failure& failure) {
    Fail(failure.code, "cannot close");
  }
}

}  // namespace kv::setup
