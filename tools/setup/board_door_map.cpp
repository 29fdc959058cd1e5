#include "board_door_map.h"

#include <algorithm>

#include "board_paths.h"
#include "command_line.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "setup_error.h"
#include "text_lines.h"

namespace kv::setup {
namespace {

constexpr std::string_view kComment =
    "# korvanel-setup import-board: the board's doors (number, the board's key, the board's name)";

// A map of 9,998 doors with long keys is well under this.
constexpr std::uint64_t kMaxMapBytes = 16 << 20;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab = line.find('\t'); fields.size() < 2 && tab != std::string::npos; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

const MappedDoor* BoardDoorMap::FindKey(const std::string& key) const {
  const auto found = std::find_if(doors.begin(), doors.end(), [&](const MappedDoor& d) { return d.key == key; });
  return found == doors.end() ? nullptr : &*found;
}

const MappedDoor* BoardDoorMap::FindDoor(std::int64_t door) const {
  const auto found = std::find_if(doors.begin(), doors.end(), [&](const MappedDoor& d) { return d.door == door; });
  return found == doors.end() ? nullptr : &*found;
}

std::string BoardDoorMapText(const BoardDoorMap& map) {
  std::string text(kComment);
  text += "\nboard\t";
  text += DoorListBoardName(map.board);
  text += '\n';
  for (const MappedDoor& door : map.doors) {
    text += std::to_string(door.door) + '\t' + door.key + '\t' + door.name + '\n';
  }
  return text;
}

BoardDoorMap ParseBoardDoorMap(const std::string& text, const std::string& fileName) {
  BoardDoorMap map;
  bool boardGiven = false;
  const std::vector<std::string> lines = TextLines(text);
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    const std::string& line = lines[number - 1];
    const auto refuse = [&](const std::string& what) {
      Refuse(fileName + ": line " + std::to_string(number) + ": " + what);
    };
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Fields(line);
    if (!boardGiven) {
      std::optional<DoorListBoard> board;
      if (fields.size() == 2 && fields[0] == "board") board = DoorListBoardNamed(fields[1]);
      if (!board) refuse("expected \"board<TAB>NAME\" (NAME: " + DoorListBoardNames() + ")");
      map.board = *board;
      boardGiven = true;
      continue;
    }
    if (fields.size() != 3 || fields[1].empty()) refuse("expected NUMBER<TAB>KEY<TAB>NAME");
    const std::int64_t door = DoorNumberOf(fields[0]);
    if (door == 0) refuse("door " + Quoted(fields[0]) + " is not " + DoorNumberRange());
    if (const MappedDoor* other = map.FindDoor(door))
      refuse("door " + fields[0] + " is mapped to " + Quoted(other->key) + " already");
    if (map.FindKey(fields[1])) refuse("the key " + Quoted(fields[1]) + " is mapped already");
    map.doors.push_back(MappedDoor{door, fields[1], fields[2]});
  }
  if (!boardGiven) Refuse(fileName + ": empty; expected a line \"board<TAB>NAME\"");
  std::sort(map.doors.begin(), map.doors.end(), [](const auto& a, const auto& b) { return a.door < b.door; });
  return map;
}

std::optional<BoardDoorMap> ReadBoardDoorMap(Disk& disk, const std::string& path) {
  const RegularFileRead read = ReadRegularFile(disk, HostPathOf(disk, path), kMaxMapBytes);
  if (read.error == DiskError::kNotFound) return std::nullopt;
  if (read.refusal != RegularFileRead::Refusal::kNone) Refuse(path + ": not a regular file of at most 16 MiB");
  if (read.error != DiskError::kNone) Refuse(path + ": cannot be read: " + std::string(DescribeDiskError(read.error)));
  return ParseBoardDoorMap(read.bytes, path);
}

void WriteBoardDoorMap(Disk& disk, const std::string& path, const BoardDoorMap& map) {
  const DiskError error = ReplaceWholeFile(disk, HostPathOf(disk, path), BoardDoorMapText(map));
  if (error != DiskError::kNone) Refuse(path + ": cannot be written: " + std::string(DescribeDiskError(error)));
}

}  // namespace kv::setup
