// check: reports every problem of KORVANEL.DAT and KORVANEL.CFG (and of the program
// directory, when it has one) on stderr, one a line, and a summary of each file on stdout;
// exit 1 when there is any problem. Warnings are reported the same way but pass.

#include "check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>

#include "board_door_map.h"
#include "command_line.h"
#include "door_database.h"
#include "doordb/database_format.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "files/tool_files.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/disk.h"
#include "files/run_files.h"
#include "platform/user.h"
#include "platform/dos_path.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// A count of 9999 at most lists doors up to 9998, so slots past this one never matter.
constexpr std::int64_t kLastUsefulSlot = SlotOfDoor(kMaxDoorCount);

// The longest file name the systems take, in bytes, and the name the menu is written under
// before it replaces the old one.
constexpr std::size_t kMaxFileNameBytes = 255;

// The ASCII names of the control bytes, which a terminal acts on instead of showing.
std::string ControlByteName(unsigned char byte) {
  static constexpr std::array<std::string_view, 32> kNames = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",  "VT",  "FF", "CR", "SO", "SI",
      "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return std::string(hex) + " (" + std::string(byte == 0x7F ? "DEL" : kNames[byte]) + ")";
}

struct Slot {
  std::uint64_t bytesInFile = 0;  // of the 56, how many the file holds
  unsigned length = 0;            // the length word
  std::string text;               // when the length word is 54 or less
};

class DatabaseChecker {
 public:
  DatabaseChecker(ToolFile& file, const BoardPaths& paths, CheckReport& report)
      : file_(file), paths_(paths), report_(report) {}

  void Run() {
    length_ = file_.Length();
    if (length_ < kSlotBytes) {
      Problem("only " + std::to_string(length_) +
              " bytes, less than the 56-byte header record: Korvanel shows \"Please run SETUP first!\", counts no "
              "use and leaves the file as it is (korvanel-setup init --force makes a new one)");
      return;
    }
    std::int64_t slots = SlotsReachedBy(length_);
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
    file_.ReadAt(offset, raw, kSlotBytes);
    Slot slot;
    slot.bytesInFile = std::min<std::uint64_t>(length_ - offset, kSlotBytes);
    slot.length = static_cast<unsigned>(LengthWordOf(raw));
    if (slot.length <= kMaxRecordText) slot.text.assign(raw + kLengthWordBytes, slot.length);
    return slot;
  }

  bool LengthWordFits(const std::string& what, const Slot& slot) {
    if (slot.bytesInFile < kLengthWordBytes) {
      Problem(what + ": the file ends inside the length word");
      return false;
    }
    if (slot.length > kMaxRecordText) {
      Problem(what + ": length word " + std::to_string(slot.length) + " is above 54 (Korvanel stops with " +
              ErrorNumber(code::kBadRecordLength) + ")");
      return false;
    }
    if (slot.bytesInFile < kLengthWordBytes + slot.length) {
      Problem(what + ": the file ends inside the record, " +
              std::to_string(kLengthWordBytes + slot.length - slot.bytesInFile) + " of its " +
              std::to_string(slot.length) + " bytes missing");
    }
    return true;
  }

  void CheckHeader() {
    const Slot slot = Read(kHeaderSlot);
    if (!LengthWordFits("header", slot)) return;
    if (slot.text.size() < kDoorCountField.size) {
      Problem("header: the text is " + std::string(slot.text.empty() ? "empty" : "1 byte") +
              ", too short for the door count (Korvanel stops with " + ErrorNumber(code::kIllegalFunctionCall) + ")");
      return;
    }
    for (std::size_t i = 0; i < kDoorCountField.size; ++i) {
      const auto byte = static_cast<unsigned char>(slot.text[kDoorCountField.at + i]);
      if (!IsDigitByte(byte)) {
        Problem("header: door count byte " + std::to_string(i + 1) + " is " + std::to_string(byte) + ", above 99");
      }
    }
    if (HasDigitDoorCount(slot.text)) count_ = static_cast<std::int64_t>(ReadDoorCount(slot.text));
  }

  void CheckDoor(std::int64_t door) {
    const std::string what = "door " + std::to_string(door);
    const Slot slot = Read(SlotOfDoor(door));
    if (!LengthWordFits(what, slot)) return;
    const bool deleted = IsDeleted(slot.text);
    deleted_ += deleted;
    if (!deleted) CheckDescriptionBytes(door, slot.text.substr(0, kDescriptionBytes));
    if (slot.text.size() != kDoorRecordText) {
      if (!deleted) {
        Problem(what + ": the record is " + std::to_string(slot.text.size()) +
                " bytes, not 54: the menu would show another door's values in its row");
      }
      return;
    }
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(slot.text[at]); };
    for (std::size_t i = 0; i < kPopularityField.size; ++i) {
      const unsigned char digit = byte(kPopularityField.at + i);
      if (!IsDigitByte(digit)) {
        Problem(what + ": popularity byte " + std::to_string(i + 1) + " is " + std::to_string(digit) + ", above 99");
      }
    }
    if (IsNeverUsed(slot.text)) return;
    for (const StampPart& part : kStampParts) CheckStampByte(what, part, byte(part.at));
  }

  // The menu carries a description's bytes to the callers as they are: a control byte, which
  // describe never stores but another program may have, acts on every caller's terminal.
  void CheckDescriptionBytes(std::int64_t door, std::string_view description) {
    std::string found;
    std::size_t count = 0;
    for (std::size_t i = 0; i < description.size(); ++i) {
      const auto byte = static_cast<unsigned char>(description[i]);
      if (!IsControlByte(byte)) continue;
      if (count++ > 0) found += ", ";
      found += ControlByteName(byte) + " at character " + std::to_string(i + 1);
    }
    if (count == 0) return;
    Problem("door " + std::to_string(door) + ": the description holds control " + (count == 1 ? "byte " : "bytes ") +
            found +
            ", which the menu sends to every caller's terminal as it is (give the door a new description: "
            "korvanel-setup describe " +
            paths_.directory + " " + std::to_string(door) + " DESCRIPTION)");
  }

  void CheckStampByte(const std::string& what, const StampPart& part, unsigned char value) {
    const std::string field(part.name);
    if (!IsDigitByte(value)) {
      Problem(what + ": access " + field + " byte is " + std::to_string(value) + ", above 99");
    } else if (value < part.low || value > part.high) {
      Problem(what + ": access " + field + " " + std::to_string(value) + " is impossible (" + std::to_string(part.low) +
              " to " + std::to_string(part.high) + ")");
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
              (first == highest ? "door " + std::to_string(first)
                                : "doors " + std::to_string(first) + " to " + std::to_string(highest)) +
              " (" + should + ")");
    } else if (count_ == highest + 2) {
      Problem(start + "the menu lists door " + std::to_string(highest + 1) + ", which has no record (" + should + ")");
    } else {
      Problem(start + "the menu lists doors " + std::to_string(highest + 1) + " to " + std::to_string(count_ - 1) +
              ", which have no records (" + should + ")");
    }
  }

  ToolFile& file_;
  const BoardPaths& paths_;
  CheckReport& report_;
  std::uint64_t length_ = 0;
  std::int64_t count_ = -1;  // -1 while unreadable
  int deleted_ = 0;
};

}  // namespace

std::string CheckReport::Summary() const {
  std::string summary = path + ": ";
  if (problems.empty()) {
    summary += (facts.empty() ? "" : facts + ", ") + "no problems";
  } else {
    summary += std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems");
  }
  if (!warnings.empty()) {
    summary += ", " + std::to_string(warnings.size()) + (warnings.size() == 1 ? " warning" : " warnings");
  }
  return summary;
}

CheckReport CheckFile(Disk& disk, const std::string& path, const std::function<void(CheckReport&)>& check) {
  CheckReport report;
  report.path = path;
  if (!Exists(disk, path)) {
    report.problems.push_back("no such file (create it with korvanel-setup init)");
    return report;
  }
  try {
    check(report);
  } catch (const Failure& failure) {
    report.problems.push_back("cannot read: " + FailureText(failure.code));
  }
  return report;
}

CheckReport CheckDatabase(const BoardPaths& paths) { return CheckDatabaseFile(paths, paths.database); }

CheckReport CheckDatabaseFile(const BoardPaths& paths, const std::string& path) {
  Disk& disk = *paths.disk;
  return CheckFile(disk, path, [&](CheckReport& report) {
    ToolFile file(disk, path, OpenMode::kRead);
    DatabaseChecker(file, paths, report).Run();
    file.Close();
  });
}

std::optional<std::string> TemporaryMenuNameProblem(Disk& disk, std::string_view menuPath) {
  const std::string name = NameOf(MapDosPath(disk, menuPath));
  if (name.size() + kTemporarySuffix.size() <= kMaxFileNameBytes) return std::nullopt;
  return "the menu's file name is " + std::to_string(name.size()) + " bytes long, so the name every run writes " +
         "the menu under first, with " + std::string(kTemporarySuffix) + " after it, is " +
         std::to_string(name.size() + kTemporarySuffix.size()) + ", more than the " +
         std::to_string(kMaxFileNameBytes) + " a file name may have: every run stops with " +
         ErrorNumber(code::kBadFileName) + " (choose a name " + "of at most " +
         std::to_string(kMaxFileNameBytes - kTemporarySuffix.size()) + " bytes)";
}

namespace {

// Two names of the program directory that only letter case tells apart: Linux keeps both,
// and a run reads only one of them.
std::vector<std::string> NamesAlikeButForCase(Disk& disk, const std::string& directory) {
  std::vector<std::string> names;
  if (disk.ListDirectory(HostPathOf(disk, directory), &names) != DiskError::kNone) return {};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string upperA = AsciiUpper(a), upperB = AsciiUpper(b);
    return upperA != upperB ? upperA < upperB : a < b;
  });
  std::vector<std::string> warnings;
  for (std::size_t first = 0, next; first < names.size(); first = next) {
    for (next = first + 1; next < names.size() && EqualIgnoringAsciiCase(names[first], names[next]);) ++next;
    if (next - first < 2) continue;
    std::string alike;
    for (std::size_t i = first; i < next; ++i) alike += (i == first ? "" : i + 1 == next ? " and " : ", ") + names[i];
    warnings.push_back(alike +
                       " differ only in letter case: a run opens the one spelled as it names the file "
                       "(KORVANEL.CFG, KORVANEL.DAT and ERROR.LOG in capitals), so a change to another reaches "
                       "no run; keep one");
  }
  return warnings;
}

// KORVANEL.MAP, when import-board made one: every door it maps must be a door of the
// database, or a second import would take the number for a door it is not.
std::optional<CheckReport> CheckBoardDoors(const BoardPaths& paths) {
  Disk& disk = *paths.disk;
  if (!Exists(disk, paths.boardDoors)) return std::nullopt;
  CheckReport report;
  report.path = paths.boardDoors;
  try {
    const std::optional<BoardDoorMap> map = ReadBoardDoorMap(disk, paths.boardDoors);
    if (!map) return std::nullopt;
    DoorDatabase database(paths, Access::kReadOnly);
    const auto count = static_cast<std::int64_t>(database.ReadHeader().doorCount);
    database.Close();
    for (const MappedDoor& door : map->doors) {
      if (door.door >= count) {
        report.problems.push_back("maps door " + std::to_string(door.door) + " (" + Quoted(door.key) + "), which " +
                                  paths.database + " does not have (its doors end at " + std::to_string(count - 1) +
                                  "; an import-board that was stopped is finished by running it again)");
      }
    }
    report.facts =
        std::to_string(map->doors.size()) + " doors of a " + std::string(DoorListBoardName(map->board)) + " board";
  } catch (const SetupError& error) {
    // The database's own problems are reported with it; the map's are named here.
    if (error.message.rfind(paths.boardDoors, 0) == 0) {
      report.problems.push_back(error.message.substr(paths.boardDoors.size() + 2));
    } else {
      return std::nullopt;
    }
  }
  return report;
}

int CheckBoard(const BoardPaths& paths, const std::string& user) {
  Disk& disk = *paths.disk;
  std::vector<CheckReport> reports;
  CheckReport directory{paths.directory, {}, NamesAlikeButForCase(disk, paths.directory), ""};
  if (std::optional<std::string> problem = ProgramDirectoryProblem(paths.directory)) {
    directory.problems.push_back(*problem);
  }
  if (!directory.problems.empty() || !directory.warnings.empty()) reports.push_back(std::move(directory));
  CheckReport database = CheckDatabase(paths);
  std::vector<CheckReport> access;
  CheckRunAccess(paths, user, access, database);
  reports.push_back(std::move(database));
  reports.push_back(CheckConfiguration(paths));
  if (std::optional<CheckReport> boardDoors = CheckBoardDoors(paths)) reports.push_back(std::move(*boardDoors));
  for (CheckReport& report : access) reports.push_back(std::move(report));
  bool clean = true;
  for (const CheckReport& report : reports) {
    for (const std::string& problem : report.problems) {
      std::cerr << "korvanel-setup: " << report.path << ": " << problem << '\n';
    }
    for (const std::string& warning : report.warnings) {
      std::cerr << "korvanel-setup: " << report.path << ": warning: " << warning << '\n';
    }
    std::cout << report.Summary() << '\n';
    clean = clean && report.problems.empty();
  }
  std::cout.flush();
  std::cerr.flush();
  return clean ? 0 : 1;
}

}  // namespace

// --as USER: the same checks in a child process that has become that user, as the board
// runs Korvanel. korvanel-setup runs one thread, so the child may go on with its code.
int RunCheck(Disk& disk, const Arguments& args) {
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  const std::string* as = args.Value("--as");
  if (as == nullptr) return CheckBoard(paths, CurrentUserName());
  std::string why;
  const std::optional<SystemUser> user = FindUser(*as, &why);
  if (!user) Refuse("--as " + *as + ": " + why);
  if (IsCurrentUser(*user)) return CheckBoard(paths, user->name);
  std::cout.flush();
  std::cerr.flush();
  const int status = RunAsUser(
      *user, [&] { return CheckBoard(paths, user->name); }, &why);
  if (status < 0) Refuse("--as " + *as + ": " + why);
  return status;
}

}  // namespace kv::setup
