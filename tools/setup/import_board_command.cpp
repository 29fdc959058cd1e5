// import-board: the doors of the board's own door list made Korvanel's, and kept in step.
// A door the board lists and Korvanel lacks is added under the next number, with the
// board's name as its description; KORVANEL.MAP remembers which board door (its key) is
// which number, so a second import finds every door again: a door the board renamed keeps
// its number and usage and takes the new name, a door the board dropped is reported (and
// marked deleted with --delete-gone), and a door that did not change is not written.
//
// The map is written before the database: an import killed in between leaves the map
// naming doors past the database's count, and the next import makes them at those numbers.

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include "board_door_list.h"
#include "board_door_map.h"
#include "command_line.h"
#include "door_database.h"
#include "doordb/database_format.h"
#include "import_board_wiring.h"
#include "platform/cp437.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// The most a board's door list takes: Synchronet's xtrn.ini of a large board is some 100 KB.
constexpr std::uint64_t kMaxListBytes = 16 << 20;

std::string ReadBoardFile(Disk& disk, const std::string& name) {
  RegularFileRead read = ReadRegularFile(disk, HostPathOf(disk, name), kMaxListBytes);
  if (read.error == DiskError::kNotFound) Refuse(name + ": no such file");
  if (read.refusal == RegularFileRead::Refusal::kNotRegular) Refuse(name + ": not a regular file");
  if (read.refusal == RegularFileRead::Refusal::kTooLarge) {
    Refuse(name + ": " + std::to_string(read.size) + " bytes; a board's door list is read up to " +
           std::to_string(kMaxListBytes >> 20) + " MiB");
  }
  if (read.error != DiskError::kNone) Refuse(name + ": cannot be read: " + std::string(DescribeDiskError(read.error)));
  return std::move(read.bytes);
}

// A stored description as messages quote it, without the blanks that fill the field.
std::string Shown(std::string_view description) {
  return QuotedCp437(description.substr(0, description.find_last_not_of(' ') + 1));
}

// The board's name as a description: code page 437 for what it has (a '?' for what it
// lacks, a blank for a control character), cut to the field. Each change is a warning.
std::string DescriptionOfBoardName(const BoardDoor& door, std::vector<std::string>& warnings) {
  std::string stored;
  bool replaced = false;
  for (std::size_t pos = 0; pos < door.name.size();) {
    const std::optional<char32_t> codePoint = NextUtf8(door.name, pos);
    if (!codePoint) {
      ++pos;
      stored += '?';
      replaced = true;
      continue;
    }
    if (IsControlCharacter(*codePoint)) {
      stored += ' ';
      replaced = true;
      continue;
    }
    const std::optional<unsigned char> byte = UnicodeToCp437(*codePoint);
    stored += byte ? static_cast<char>(*byte) : '?';
    replaced |= !byte;
  }
  const std::string named = "the board's door " + Quoted(door.key) + " (" + Quoted(door.name) + ")";
  if (replaced) warnings.push_back(named + ": characters code page 437 lacks are written as ? or blanks");
  if (stored.size() > kDescriptionBytes) {
    stored.resize(kDescriptionBytes);
    warnings.push_back(named + ": cut to " + std::to_string(kDescriptionBytes) + " characters, " + Shown(stored) +
                       " (korvanel-setup describe gives it another)");
  }
  if (stored.find_first_not_of(' ') == std::string::npos) Refuse(named + ": its name is empty or all blanks");
  if (IsDeleted(stored)) {
    Refuse(named + ": its name starts with " + std::string(kDeletedMarker) +
           ", which marks a deleted door in KORVANEL.DAT; rename it on the board");
  }
  stored.resize(kDescriptionBytes, ' ');
  return stored;
}

std::string NewDoorText(const BoardDoor& door, const std::string& description) {
  std::string text = NeverUsedDoorText(description);
  if (door.usage) {
    // The board's own count starts the door's popularity.
    const double uses = static_cast<double>(std::min<std::uint64_t>(*door.usage, 999999));
    std::string digits;
    for (unsigned char digit : EncodePopularity(uses)) digits += static_cast<char>(digit);
    text.replace(kPopularityField.at, kPopularityField.size, digits);
  }
  return text;
}

struct Plan {
  BoardDoorMap map;                                          // as it is to be written
  std::vector<std::pair<std::int64_t, std::string>> writes;  // door, record text
  std::vector<std::string> lines;                            // what changes, one line each
  std::vector<std::string> warnings;
  std::vector<std::int64_t> numbers;  // each board door's number, in the board's order
  std::int64_t newCount = 0;
  std::size_t added = 0, renamed = 0, gone = 0, deleted = 0;
};

std::string DoorLabel(std::int64_t door, const std::string& key) {
  return "door " + std::to_string(door) + " (" + Quoted(key) + ")";
}

Plan MakePlan(DoorDatabase& database, const Header& header, const std::vector<BoardDoor>& boardDoors,
              const BoardDoorMap& old, bool deleteGone) {
  Plan plan;
  plan.map.board = old.board;
  const auto count = static_cast<std::int64_t>(header.doorCount);
  // Doors an interrupted import mapped but did not make: they are made now, at their numbers.
  std::int64_t next = std::max<std::int64_t>(count, 1);
  for (const MappedDoor& mapped : old.doors) {
    if (mapped.door < count) continue;
    if (mapped.door != next) {
      Refuse(database.path() + ": KORVANEL.MAP maps " + DoorLabel(mapped.door, mapped.key) + ", past door " +
             std::to_string(next - 1) + ", the last the database and the map account for; give the door its " +
             "number back or remove its line from KORVANEL.MAP");
    }
    ++next;
  }
  next = std::max(next, database.SlotCount());  // never over a slot another command wrote

  for (const BoardDoor& door : boardDoors) {
    const MappedDoor* mapped = old.FindKey(door.key);
    if (mapped && mapped->door < count) {
      const std::string oldText = database.ReadText(SlotOfDoor(mapped->door));
      MappedDoor kept = *mapped;
      if (mapped->name != door.name && !IsDeleted(oldText)) {
        const std::string description = DescriptionOfBoardName(door, plan.warnings);
        const std::string now = oldText.size() == kDoorRecordText ? description + oldText.substr(kDescriptionBytes)
                                                                  : NeverUsedDoorText(description);
        if (now != oldText) {
          plan.writes.emplace_back(mapped->door, now);
          plan.lines.push_back(DoorLabel(mapped->door, door.key) + " renamed on the board: " +
                               Shown(std::string_view(oldText).substr(0, kDescriptionBytes)) + " is now " +
                               Shown(description));
          ++plan.renamed;
        }
      } else if (mapped->name != door.name) {
        plan.lines.push_back(DoorLabel(mapped->door, door.key) + " renamed on the board to " + Quoted(door.name) +
                             ": deleted here, so left as it is");
      } else if (IsDeleted(oldText)) {
        plan.lines.push_back(DoorLabel(mapped->door, door.key) + " is on the board but deleted here " +
                             "(korvanel-setup undelete brings it back)");
      }
      kept.name = door.name;
      plan.map.doors.push_back(kept);
      plan.numbers.push_back(mapped->door);
      continue;
    }
    const std::int64_t number = mapped ? mapped->door : next++;
    if (static_cast<std::uint64_t>(std::max(number + 1, next)) > kMaxDoorCount) {
      Refuse(database.path() + ": full: the board's door " + Quoted(door.key) + " would be door " +
             std::to_string(number) + ", past the last door a database holds (" + std::to_string(kMaxDoorCount - 1) +
             ")");
    }
    const std::string description = DescriptionOfBoardName(door, plan.warnings);
    plan.writes.emplace_back(number, NewDoorText(door, description));
    plan.map.doors.push_back(MappedDoor{number, door.key, door.name});
    plan.numbers.push_back(number);
    plan.lines.push_back(DoorLabel(number, door.key) + " added: " + Shown(description) +
                         (door.usage ? ", popularity " + std::to_string(std::min<std::uint64_t>(*door.usage, 999999)) +
                                           " from the board's count"
                                     : ""));
    ++plan.added;
  }
  plan.newCount = std::max(count, next);

  for (const MappedDoor& mapped : old.doors) {
    const bool onBoard = std::any_of(boardDoors.begin(), boardDoors.end(),
                                     [&](const BoardDoor& door) { return door.key == mapped.key; });
    if (onBoard) continue;
    // Kept in the map, so the door keeps its number should the board list it again.
    plan.map.doors.push_back(mapped);
    ++plan.gone;
    if (mapped.door >= count) continue;
    const std::string oldText = database.ReadText(SlotOfDoor(mapped.door));
    if (IsDeleted(oldText)) continue;
    if (deleteGone) {
      plan.writes.emplace_back(mapped.door, MarkedDeleted(oldText));
      plan.lines.push_back(DoorLabel(mapped.door, mapped.key) + " is gone from the board: marked deleted");
      ++plan.deleted;
    } else {
      plan.lines.push_back(DoorLabel(mapped.door, mapped.key) + " is gone from the board " +
                           "(--delete-gone marks it deleted)");
    }
  }
  std::sort(plan.map.doors.begin(), plan.map.doors.end(), [](const auto& a, const auto& b) { return a.door < b.door; });
  std::sort(plan.writes.begin(), plan.writes.end());
  return plan;
}

}  // namespace

int RunImportBoard(Disk& disk, const Arguments& args) {
  const std::string* from = args.Value("--from");
  const std::optional<DoorListBoard> board = from ? DoorListBoardNamed(*from) : std::nullopt;
  if (!board) {
    UsageError("import-board needs --from BOARD, BOARD being " + DoorListBoardNames() +
               (from ? " (not " + Quoted(*from) + ")" : ""));
  }
  const std::string& fileName = args.positional[1];
  const std::vector<BoardDoor> boardDoors = ReadBoardDoors(*board, ReadBoardFile(disk, fileName), fileName);

  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  const bool dryRun = args.Has("--dry-run");
  if (args.Has("--menu") && !dryRun) CheckMenuCanBeRebuilt(paths);

  DoorDatabase database(paths, dryRun ? Access::kReadOnly : Access::kReadWrite);
  if (!dryRun) database.LockAll();
  // The map is read under the database's lock: another import-board waits for this one's
  // map and doors, so two never give one board door two numbers.
  const BoardDoorMap old = ReadBoardDoorMap(disk, paths.boardDoors).value_or(BoardDoorMap{*board, {}});
  if (old.board != *board) {
    Refuse(paths.boardDoors + " keeps the doors of a " + std::string(DoorListBoardName(old.board)) +
           " board, not of a " + std::string(DoorListBoardName(*board)) + " board");
  }
  const Header header = database.ReadHeader();
  const Plan plan = MakePlan(database, header, boardDoors, old, args.Has("--delete-gone"));

  const bool changesMap = BoardDoorMapText(plan.map) != BoardDoorMapText(old);
  if (!dryRun) {
    if (changesMap) WriteBoardDoorMap(disk, paths.boardDoors, plan.map);
    for (const auto& [door, text] : plan.writes) database.WriteText(SlotOfDoor(door), text);
    if (plan.newCount > static_cast<std::int64_t>(header.doorCount)) {
      database.WriteText(kHeaderSlot, WithDoorCount(header.text, static_cast<std::uint64_t>(plan.newCount)));
    }
  }
  database.Close();

  for (const std::string& warning : plan.warnings) std::cerr << "korvanel-setup: warning: " << warning << '\n';
  const bool quiet = args.Has("-q");
  if (!quiet) {
    const std::string would = dryRun ? " (--dry-run: nothing written)" : "";
    for (const std::string& line : plan.lines) std::cout << (dryRun ? "would: " : "") << line << '\n';
    std::cout << fileName << ": " << boardDoors.size() << (boardDoors.size() == 1 ? " door" : " doors")
              << " on the board: " << plan.added << " added, " << plan.renamed << " renamed, " << plan.gone
              << " gone from the board";
    if (plan.deleted > 0) std::cout << " (" << plan.deleted << " marked deleted)";
    std::cout << would << '\n';
    // The board names the program directory whole; a Windows one is taken as written.
    const std::string& given = paths.directory;
    const bool windows = (given.size() >= 2 && given[1] == ':') || given.find('\\') != std::string::npos;
    const std::string directory = windows ? given : AbsolutePath(given);
    for (std::size_t i = 0; i < boardDoors.size(); ++i) {
      std::cout << '\n' << BoardDoorWiring(*board, boardDoors[i], plan.numbers[i], directory);
    }
  }
  if (!dryRun) RebuildMenuAfterChange(paths, args.Has("--menu"), quiet);
  return 0;
}

}  // namespace kv::setup
