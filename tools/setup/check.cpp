#include "database_check.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "door_text.h"
#include "doordb/door_record.h"
#include "doordb/slot.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "platform/channels.h"
#include "platform/disk.h"

namespace kv::setup {
namespace {

// A count of 9999 at most lists doors up to 9998, so slots past this one never matter.
constexpr std::int64_t kLastUsefulSlot = kMaxDoorCount + 1;

struct Slot {
  std::uint64_t bytesInFile = 0;  // of the 56, how many the file holds
  unsigned length = 0;            // the length word
  std::string text;               // when the length word is 54 or less
};

class DatabaseChecker {
 public:
  DatabaseChecker(Channels& files, CheckReport& report) : files_(files), report_(report) {}

  void Run() {
    length_ = files_.Length(kRecordChannel);
    if (length_ < kSlotBytes) {
      Problem("only " + std::to_string(length_) +
              " bytes, less than the 56-byte header record: Korvanel deletes such a file and asks for setup");
      return;
    }
    std::int64_t slots = static_cast<std::int64_t>((length_ + kSlotBytes - 1) / kSlotBytes);
    if (slots > kLastUsefulSlot) {
      Problem("holds " + std::to_string(slots) + " slots, but the door count reaches at most " +
              std::to_string(kMaxDoorCount) + ": slots past " + std::to_string(kLastUsefulSlot) +
              " are never listed and not checked");
      slots = kLastUsefulSlot;
    }
    CheckHeader();
    for (std::int64_t door = 1; door < slots; ++door) CheckDoor(door);
    CheckCount(slots - 1);
    report_.facts = std::to_string(slots - 1) + (slots == 2 ? " door" : " doors");
    if (deleted_ > 0) report_.facts += " (" + std::to_string(deleted_) + " deleted)";
  }

 private:
  void Problem(std::string text) { report_.problems.push_back(std::move(text)); }

  Slot Read(std::int64_t slotNumber) {
    const std::uint64_t offset = SlotOffset(slotNumber);
    char raw[kSlotBytes];
    files_.ReadAt(kRecordChannel, offset, raw, kSlotBytes);
    Slot slot;
    slot.bytesInFile = std::min<std::uint64_t>(length_ - offset, kSlotBytes);
    slot.length = static_cast<unsigned char>(raw[0]) | (static_cast<unsigned char>(raw[1]) << 8);
    if (slot.length <= kMaxRecordText) slot.text.assign(raw + 2, slot.length);
    return slot;
  }

  bool LengthWordFits(const std::string& what, const Slot& slot) {
    if (slot.bytesInFile < 2) {
      Problem(what + ": the file ends inside the length word");
      return false;
    }
    if (slot.length > kMaxRecordText) {
      Problem(what + ": length word " + std::to_string(slot.length) + " is above 54 (Korvanel stops with error 59)");
      return false;
    }
    if (slot.bytesInFile < 2 + slot.length) {
      Problem(what + ": the file ends inside the record, " + std::to_string(2 + slot.length - slot.bytesInFile) +
              " of its " + std::to_string(slot.length) + " bytes missing");
    }
    return true;
  }

  void CheckHeader() {
    const Slot slot = Read(1);
    if (!LengthWordFits("header", slot)) return;
    if (slot.text.size() < 2) {
      Problem("header: the text is " + std::string(slot.text.empty() ? "empty" : "1 byte") +
              ", too short for the door count (Korvanel stops with error 5)");
      return;
    }
    bool digits = true;
    for (int i = 0; i < 2; ++i) {
      const auto byte = static_cast<unsigned char>(slot.text[i]);
      if (byte > 99) {
        Problem("header: door count byte " + std::to_string(i + 1) + " is " + std::to_string(byte) + ", above 99");
        digits = false;
      }
    }
    if (digits) {
      count_ = static_cast<unsigned char>(slot.text[0]) * 100 + static_cast<unsigned char>(slot.text[1]);
    }
  }

  void CheckDoor(std::int64_t door) {
    const std::string what = "door " + std::to_string(door);
    const Slot slot = Read(door + 1);
    if (!LengthWordFits(what, slot)) return;
    const bool deleted = IsDeleted(slot.text);
    deleted_ += deleted;
    if (slot.text.size() != kDoorRecordText) {
      if (!deleted) {
        Problem(what + ": the record is " + std::to_string(slot.text.size()) +
                " bytes, not 54: the menu would show another door's values in its row");
      }
      return;
    }
    const auto byte = [&](std::size_t position) { return static_cast<unsigned char>(slot.text[position - 1]); };
    for (int i = 0; i < 3; ++i) {
      if (byte(48 + i) > 99) {
        Problem(what + ": popularity byte " + std::to_string(i + 1) + " is " + std::to_string(byte(48 + i)) +
                ", above 99");
      }
    }
    // An all-zero stamp is a door nobody has used yet.
    if (slot.text.substr(50) == std::string_view("\0\0\0\0", 4)) return;
    CheckStampByte(what, "hour", byte(51), 0, 23);
    CheckStampByte(what, "minute", byte(52), 0, 59);
    CheckStampByte(what, "month", byte(53), 1, 12);
    CheckStampByte(what, "day", byte(54), 1, 31);
  }

  void CheckStampByte(const std::string& what, const std::string& field, unsigned value, unsigned low, unsigned high) {
    if (value > 99) {
      Problem(what + ": access " + field + " byte is " + std::to_string(value) + ", above 99");
    } else if (value < low || value > high) {
      Problem(what + ": access " + field + " " + std::to_string(value) + " is impossible (" + std::to_string(low) +
              " to " + std::to_string(high) + ")");
    }
  }

  // The count must be the highest door + 1: the menu lists doors 1 to count - 1.
  void CheckCount(std::int64_t highest) {
    if (count_ < 0 || count_ == highest + 1) return;
    const std::string should = "the count should be " + std::to_string(highest + 1);
    const std::string start = "header: the door count is " + std::to_string(count_) + " but the highest door is " +
                              std::to_string(highest) + ": ";
    if (count_ < highest + 1) {
      const std::int64_t first = std::max<std::int64_t>(count_, 1);
      Problem(start + "the menu leaves out " +
              (first == highest ? "door " + std::to_string(first) : "doors " + std::to_string(first) + " to " +
                                                                        std::to_string(highest)) +
              " (" + should + ")");
    } else if (count_ == highest + 2) {
      Problem(start + "the menu lists door " + std::to_string(highest + 1) + ", which has no record (" + should + ")");
    } else {
      Problem(start + "the menu lists doors " + std::to_string(highest + 1) + " to " + std::to_string(count_ - 1) +
              ", which have no records (" + should + ")");
    }
  }

  Channels& files_;
  CheckReport& report_;
  std::uint64_t length_ = 0;
  std::int64_t count_ = -1;  // -1 while unreadable
  int deleted_ = 0;
};

}  // namespace

CheckReport CheckDatabase(const BoardPaths& paths) {
  CheckReport report;
  report.path = paths.database;
  if (!Exists(paths.database)) {
    report.problems.push_back("no such file (create it with korvanel-setup init)");
    return report;
  }
  Channels files(RealDisk());
  try {
    files.Open(kRecordChannel, paths.database, OpenMode::kRead);
    DatabaseChecker(files, report).Run();
    files.Close(kRecordChannel);
  } catch (const Failure& failure) {
    report.problems.push_back("cannot read: " + StandardText(failure.code) + " (error " +
                              std::to_string(failure.code) + ")");
  }
  return report;
}

}  // namespace kv::setup
