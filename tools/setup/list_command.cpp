// list: every door of the menu (1 to the header count - 1) as a table, CSV (plain, or as
// Excel opens it) or JSON.

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "board_door_map.h"
#include "command_line.h"
#include "csv_columns.h"
#include "door_database.h"
#include "door_text.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "platform/text_output.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// Columns are counted in characters: every code page 437 glyph takes one column.
std::size_t Characters(std::string_view utf8) {
  std::size_t characters = 0;
  for (unsigned char c : utf8) characters += (c & 0xC0) != 0x80;
  return characters;
}

std::string Padded(const std::string& utf8, std::size_t width, bool right = false) {
  const std::size_t characters = Characters(utf8);
  const std::string fill(characters < width ? width - characters : 0, ' ');
  return right ? fill + utf8 : utf8 + fill;
}

// A table line is put together in place: thousands of them make a large board's list.
// Its fields hold at most 25 and 22 glyphs of three bytes, so a line never fills the room.
class TableLine {
 public:
  // The text and blanks up to `width` characters (blanks first when `right`).
  void Padded(std::string_view utf8, std::size_t width, bool right = false) {
    const std::size_t characters = Characters(utf8);
    const std::size_t fill = characters < width ? width - characters : 0;
    if (right) Blanks(fill);
    Put(utf8);
    if (!right) Blanks(fill);
  }
  void Put(std::string_view text) {
    const std::size_t count = std::min(text.size(), sizeof text_ - used_);
    std::memcpy(text_ + used_, text.data(), count);
    used_ += count;
  }
  void Blanks(std::size_t count) {
    count = std::min(count, sizeof text_ - used_);
    std::memset(text_ + used_, ' ', count);
    used_ += count;
  }
  // Appends the line, its trailing blanks left out, and a line end.
  void EndInto(std::string& out) {
    while (used_ > 0 && text_[used_ - 1] == ' ') --used_;
    text_[used_++] = '\n';
    out.append(text_, used_);
    used_ = 0;
  }

 private:
  char text_[512];
  std::size_t used_ = 0;
};

// The board's key of each door import-board made, when the board has a KORVANEL.MAP.
using BoardKeys = std::map<std::int64_t, std::string>;

BoardKeys BoardKeysOf(const BoardPaths& paths) {
  Disk& disk = *paths.disk;
  BoardKeys keys;
  if (std::optional<BoardDoorMap> map = ReadBoardDoorMap(disk, paths.boardDoors)) {
    for (const MappedDoor& door : map->doors) keys[door.door] = door.key;
  }
  return keys;
}

const std::string* KeyOf(const BoardKeys& keys, std::int64_t door) {
  const auto found = keys.find(door);
  return found == keys.end() ? nullptr : &found->second;
}

void AppendTableLine(std::string& out, TableLine& line, const DoorListing& door, const std::string* boardKey) {
  const std::string_view access = !door.complete            ? std::string_view("?")
                                  : door.lastAccess.empty() ? std::string_view("never")
                                                            : std::string_view(door.lastAccess);
  line.Padded(std::to_string(door.door), 4, true);
  line.Blanks(2);
  line.Padded(door.description, 25);
  line.Blanks(2);
  line.Padded(door.lastUser, 22);
  line.Blanks(2);
  line.Padded(door.complete ? std::to_string(door.popularity) : "?", 10, true);
  line.Blanks(2);
  line.Padded(access, 11);
  line.Blanks(2);
  line.Padded(door.deleted ? "yes" : "", 7);
  if (boardKey) {
    line.Blanks(2);
    line.Put(*boardKey);
  }
  line.EndInto(out);
}

std::string TableHead(bool withKeys) {
  std::string head = "Door  " + Padded("Description", 25) + "  " + Padded("Last user", 22) +
                     "  Popularity  Last access  Deleted" + (withKeys ? "  Board key" : "");
  head.erase(head.find_last_not_of(' ') + 1);
  return head + "\n";
}

// The table, made line by line as the doors are read (a large board lists thousands) and
// written only once every door has been read, so a refusal on the way prints no table.
int ListTable(DoorDatabase& database, const Header& header, const BoardKeys& keys) {
  std::string out = TableHead(!keys.empty());
  out.reserve(static_cast<std::size_t>(header.doorCount) * 96);
  TableLine line;
  for (std::int64_t door = 1; door < static_cast<std::int64_t>(header.doorCount); ++door) {
    AppendTableLine(out, line, ListingOf(door, database.ReadText(SlotOfDoor(door))), KeyOf(keys, door));
  }
  database.Close();
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  return 0;
}

// The two forms of the CSV: the plain one for scripts, and the one a spreadsheet of a
// country whose decimal comma makes the semicolon the list separator (German, French Excel)
// opens into columns at a double click: semicolons, CR LF, and a UTF-8 byte-order mark, by
// which Excel tells UTF-8 from its own code page.
struct CsvForm {
  char separator;
  std::string_view lineEnd;
  std::string_view start;
};
constexpr CsvForm kPlainCsv = {',', "\n", ""};
constexpr CsvForm kExcelCsv = {';', "\r\n", "\xEF\xBB\xBF"};

std::string CsvField(const std::string& text, char separator) {
  if (text.find_first_of("\"\r\n") == std::string::npos && text.find(separator) == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string CsvValue(const DoorListing& door, std::size_t column) {
  switch (column) {
    case kDoorColumn: return std::to_string(door.door);
    case kDescriptionColumn: return door.description;
    case kLastUserColumn: return door.lastUser;
    case kPopularityColumn: return door.complete ? std::to_string(door.popularity) : "";
    case kLastAccessColumn: return door.lastAccess;
    case kDeletedColumn: return door.deleted ? "yes" : "no";
    default: return "";
  }
}

void PrintCsv(const std::vector<DoorListing>& doors, const CsvForm& form) {
  if (!form.start.empty() || form.lineEnd != "\n") ExactStandardOutput();
  std::string heading = CsvHeadingLine();
  std::replace(heading.begin(), heading.end(), ',', form.separator);
  std::cout << form.start << heading << form.lineEnd;
  std::string line;
  for (const DoorListing& door : doors) {
    line.clear();
    for (std::size_t column = 0; column < kCsvColumns.size(); ++column) {
      if (column > 0) line += form.separator;
      line += CsvField(CsvValue(door, column), form.separator);
    }
    std::cout << line << form.lineEnd;
  }
}

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      json += "\\u00";
      json += kHex[c >> 4];
      json += kHex[c & 0xF];
    } else {
      json += static_cast<char>(c);
    }
  }
  return json + "\"";
}

void PrintJson(const std::vector<DoorListing>& doors, const std::optional<ClockReading>& latest,
               const BoardKeys& keys) {
  if (doors.empty()) {
    std::cout << "[]\n";
    return;
  }
  std::cout << "[\n";
  for (std::size_t i = 0; i < doors.size(); ++i) {
    const DoorListing& door = doors[i];
    const std::string iso = IsoAccessTime(door, latest);
    std::cout << "  {\"door\": " << door.door << ", \"description\": " << JsonString(door.description)
              << ", \"last_user\": " << JsonString(door.lastUser)
              << ", \"popularity\": " << (door.complete ? std::to_string(door.popularity) : "null")
              << ", \"last_access\": " << (door.lastAccess.empty() ? "null" : JsonString(door.lastAccess))
              << ", \"last_access_iso\": " << (iso.empty() ? "null" : JsonString(iso))
              << ", \"deleted\": " << (door.deleted ? "true" : "false");
    if (const std::string* key = KeyOf(keys, door.door)) std::cout << ", \"board_key\": " << JsonString(*key);
    std::cout << "}" << (i + 1 < doors.size() ? "," : "") << '\n';
  }
  std::cout << "]\n";
}

// When the database last changed: no door's last use can be later.
std::optional<ClockReading> ModificationTime(Disk& disk, const std::string& path) {
  const std::optional<FileInfo> info = InfoOf(disk, HostPathOf(disk, path));
  return info ? LocalReadingOf(info->modified) : RealClock().Now();
}

}  // namespace

int RunList(Disk& disk, const Arguments& args) {
  if (args.Has("--csv") + args.Has("--excel") + args.Has("--json") > 1) {
    UsageError("list takes one of --csv, --excel and --json");
  }
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  DoorDatabase database(paths, Access::kReadOnly);
  const Header header = database.ReadHeader();
  const BoardKeys keys = BoardKeysOf(paths);
  if (!args.Has("--csv") && !args.Has("--excel") && !args.Has("--json")) return ListTable(database, header, keys);
  std::vector<DoorListing> doors;
  for (std::int64_t door = 1; door < static_cast<std::int64_t>(header.doorCount); ++door) {
    doors.push_back(ListingOf(door, database.ReadText(SlotOfDoor(door))));
  }
  database.Close();
  if (args.Has("--csv") || args.Has("--excel")) {
    PrintCsv(doors, args.Has("--excel") ? kExcelCsv : kPlainCsv);
  } else {
    PrintJson(doors, ModificationTime(disk, database.path()), keys);
  }
  return 0;
}

}  // namespace kv::setup
