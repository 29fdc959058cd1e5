// list: every door of the menu (1 to the header count - 1) as a table, CSV or JSON.

#include <sys/stat.h>

#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "door_database.h"
#include "door_listing.h"
#include "platform/disk.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// Columns are counted in characters: every code page 437 glyph takes one column.
std::string Padded(const std::string& utf8, std::size_t width, bool right = false) {
  std::size_t characters = 0;
  for (unsigned char c : utf8) characters += (c & 0xC0) != 0x80;
  const std::string fill(characters < width ? width - characters : 0, ' ');
  return right ? fill + utf8 : utf8 + fill;
}

std::string PopularityText(const DoorListing& door) {
  return door.complete ? std::to_string(door.popularity) : "?";
}

void PrintTable(const std::vector<DoorListing>& doors) {
  const auto line = [](std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    std::cout << text << '\n';
  };
  line("Door  " + Padded("Description", 25) + "  " + Padded("Last user", 22) + "  Popularity  Last access  Deleted");
  for (const DoorListing& door : doors) {
    const std::string access = !door.complete ? "?" : door.lastAccess.empty() ? "never" : door.lastAccess;
    line(Padded(std::to_string(door.door), 4, true) + "  " + Padded(door.description, 25) + "  " +
         Padded(door.lastUser, 22) + "  " + Padded(PopularityText(door), 10, true) + "  " + Padded(access, 11) +
         "  " + (door.deleted ? "yes" : ""));
  }
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

void PrintCsv(const std::vector<DoorListing>& doors) {
  std::cout << "door,description,last_user,popularity,last_access,deleted\n";
  for (const DoorListing& door : doors) {
    std::cout << door.door << ',' << CsvField(door.description) << ',' << CsvField(door.lastUser) << ','
              << (door.complete ? std::to_string(door.popularity) : "") << ',' << door.lastAccess << ','
              << (door.deleted ? "yes" : "no") << '\n';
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

void PrintJson(const std::vector<DoorListing>& doors, std::time_t latest) {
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
              << ", \"deleted\": " << (door.deleted ? "true" : "false") << "}" << (i + 1 < doors.size() ? "," : "")
              << '\n';
  }
  std::cout << "]\n";
}

// When the database last changed: no door's last use can be later.
std::time_t ModificationTime(const std::string& path) {
  struct stat info;
  return RealDisk().StatPath(HostPathOf(path), &info) == 0 ? info.st_mtime : std::time(nullptr);
}

}  // namespace

int RunList(const Arguments& args) {
  if (args.Has("--csv") && args.Has("--json")) UsageError("list takes --csv or --json, not both");
  DoorDatabase database(PathsOf(args.positional[0]), Access::kReadOnly);
  const Header header = database.ReadHeader();
  std::vector<DoorListing> doors;
  for (std::int64_t door = 1; door < static_cast<std::int64_t>(header.doorCount); ++door) {
    doors.push_back(ListingOf(door, database.ReadText(SlotOfDoor(door))));
  }
  database.Close();
  if (args.Has("--csv")) {
    PrintCsv(doors);
  } else if (args.Has("--json")) {
    PrintJson(doors, ModificationTime(database.path()));
  } else {
    PrintTable(doors);
  }
  return 0;
}

}  // namespace kv::setup
