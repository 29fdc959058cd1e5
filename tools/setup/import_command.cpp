// import: the doors of a CSV file, as list --csv writes it, added or changed in one pass
// under a lock on the whole database. Every line is checked before the first write, so a
// bad line (named by its line number) leaves the database as it was.
//
// The file is comma-separated values as list --csv writes them and spreadsheets save them:
// fields separated by commas, records by LF or CR LF; a field in double quotes may hold
// commas, line ends and quotes written twice. A UTF-8 byte-order mark at the start is skipped.

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "command_line.h"
#include "door_database.h"
#include "door_text.h"
#include "doordb/database_format.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

struct CsvRecord {
  std::size_t line = 0;  // the line of the file the record starts on, from 1
  std::vector<std::string> fields;
};

// Every record, empty lines left out; refuses a malformed file naming `name` and the line.
std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& name) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<CsvRecord> records;
  std::size_t line = 1;
  std::size_t pos = 0;
  const auto atLineEnd = [&](std::size_t at) {
    return at >= text.size() || text[at] == '\n' || (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
  };
  const auto skipLineEnd = [&] {
    if (pos < text.size()) pos += text[pos] == '\r' ? 2 : 1;
    ++line;
  };
  while (pos < text.size()) {
    if (atLineEnd(pos)) {  // an empty line
      skipLineEnd();
      continue;
    }
    CsvRecord record;
    record.line = line;
    for (;;) {
      std::string field;
      if (pos < text.size() && text[pos] == '"') {
        const std::size_t opened = line;
        for (++pos;; ++pos) {
          if (pos >= text.size()) {
            Refuse(name + ": line " + std::to_string(opened) + ": a quoted field is never closed");
          }
          if (text[pos] == '"') {
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
              field += '"';
              ++pos;
              continue;
            }
            ++pos;
            break;
          }
          if (text[pos] == '\n') ++line;
          field += text[pos];
        }
        if (!atLineEnd(pos) && text[pos] != ',') {
          Refuse(name + ": line " + std::to_string(line) + ": text after the closing quote of a field");
        }
      } else {
        for (; !atLineEnd(pos) && text[pos] != ','; ++pos) {
          if (text[pos] == '"') {
            Refuse(name + ": line " + std::to_string(line) +
                   ": a quote inside a field that does not start with one (write the field in quotes, "
                   "its quotes twice)");
          }
          field += text[pos];
        }
      }
      record.fields.push_back(std::move(field));
      if (atLineEnd(pos)) break;
      ++pos;  // the comma
    }
    records.push_back(std::move(record));
    skipLineEnd();
  }
  return records;
}

constexpr std::array<std::string_view, 6> kColumns = {"door",       "description", "last_user",
                                                      "popularity", "last_access", "deleted"};
enum Column { kDoor, kDescription, kLastUser, kPopularity, kLastAccess, kDeleted };

// One line of the file, checked. A field whose column the file does not have is left out:
// an existing door keeps what it holds there, a new door gets what add gives it.
struct ImportedDoor {
  std::size_t line = 0;
  std::int64_t door = 0;
  std::string description;  // the 25 stored bytes, "DELETED" over the start of a deleted door's
  std::optional<std::string> lastUser;  // 22 bytes
  std::optional<std::string> popularity;  // three digit bytes
  std::optional<std::string> stamp;       // hour, minute, month, day; zeros for a door never used
};

class LineError {
 public:
  explicit LineError(std::string text) : text(std::move(text)) {}
  std::string text;
};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t DoorField(const std::string& text) {
  const std::int64_t door = DoorNumberOf(text);
  if (door == 0) throw LineError("door " + Quoted(text) + " is not " + DoorNumberRange());
  return door;
}

bool DeletedField(const std::string& text) {
  const std::string lower = AsciiLower(text);
  if (lower == "yes") return true;
  if (lower == "no" || lower.empty()) return false;
  throw LineError("deleted is " + Quoted(text) + ", not yes or no");
}

std::string DescriptionFor(const std::string& text, bool deleted) {
  try {
    if (!deleted) return DescriptionField(text);
    if (IsDeleted(text)) return DescriptionField(text, DeletedMarker::kKept);
    // A door marked deleted in the file, its description not yet: marked as delete marks it.
    const std::string kept = text.empty() ? std::string(kDescriptionBytes, ' ') : DescriptionField(text);
    return MarkedDeleted(kept);
  } catch (const SetupError& error) {
    throw LineError(error.message);
  }
}

// The code page 437 byte list shows as this character: the control glyphs (☺, ♥, ...) too,
// since list writes a name's control bytes that way.
std::optional<unsigned char> NameByte(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F) return std::nullopt;
  if (std::optional<unsigned char> byte = UnicodeToCp437(codePoint)) return byte;
  for (int byte = 1; byte < 0x80; byte = byte == 0x1F ? 0x7F : byte + 1) {
    if (Cp437ToUnicode(static_cast<unsigned char>(byte)) == codePoint) return static_cast<unsigned char>(byte);
  }
  return std::nullopt;
}

std::string LastUserField(const std::string& utf8) {
  std::string stored;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const std::optional<char32_t> codePoint = NextUtf8(utf8, pos);
    if (!codePoint) throw LineError("last user " + Quoted(utf8) + " is not UTF-8");
    const std::optional<unsigned char> byte = NameByte(*codePoint);
    if (!byte) {
      throw LineError("last user " + Quoted(utf8) + ": " + Quoted(utf8.substr(start, pos - start)) +
                      " has no code page 437 byte");
    }
    stored += static_cast<char>(*byte);
  }
  if (stored.size() > kLastUserBytes) {
    throw LineError("last user " + Quoted(utf8) + " is " + std::to_string(stored.size()) +
                    " characters long; the field holds " + std::to_string(kLastUserBytes));
  }
  stored.resize(kLastUserBytes, ' ');
  return stored;
}

std::string PopularityField(const std::string& text) {
  if (text.empty()) return std::string(kPopularityField.size, '\0');
  if (!AllDigits(text) || text.size() > 6) {
    throw LineError("popularity " + Quoted(text) + " is not a whole number from 0 to 999999");
  }
  std::string bytes;
  for (unsigned char digit : EncodePopularity(static_cast<double>(std::stol(text)))) bytes += static_cast<char>(digit);
  return bytes;
}

// "HH:MM MM-DD" as list writes it; empty for a door never used.
std::string StampField(const std::string& text) {
  if (text.empty()) return std::string(kStampField.size, '\0');
  if (text.size() != 11 || text[2] != ':' || text[5] != ' ' || text[8] != '-') {
    throw LineError("last access " + Quoted(text) + " is not of the form HH:MM MM-DD (hour, minute, month, day)");
  }
  std::string stamp;
  for (std::size_t i = 0; i < kStampParts.size(); ++i) {
    const StampPart& part = kStampParts[i];
    const std::string digits = text.substr(3 * i, 2);  // the parts stand in stamp order
    const int value = AllDigits(digits) ? std::stoi(digits) : -1;
    if (value < static_cast<int>(part.low) || value > static_cast<int>(part.high)) {
      throw LineError("last access " + Quoted(text) + ": the " + std::string(part.name) + " is not " +
                      std::to_string(part.low) + " to " + std::to_string(part.high));
    }
    stamp += static_cast<char>(value);
  }
  return stamp;
}

std::array<int, 6> HeadingColumns(const CsvRecord& heading, const std::string& name) {
  std::array<int, 6> at;
  at.fill(-1);
  for (std::size_t i = 0; i < heading.fields.size(); ++i) {
    const auto known = std::find(kColumns.begin(), kColumns.end(), heading.fields[i]);
    if (known == kColumns.end()) {
      Refuse(name + ": line " + std::to_string(heading.line) + ": unknown column " + Quoted(heading.fields[i]) +
             " (the columns are door, description, last_user, popularity, last_access and deleted)");
    }
    int& column = at[known - kColumns.begin()];
    if (column >= 0) Refuse(name + ": line " + std::to_string(heading.line) + ": column " + Quoted(*known) + " twice");
    column = static_cast<int>(i);
  }
  if (at[kDoor] < 0 || at[kDescription] < 0) {
    Refuse(name + ": line " + std::to_string(heading.line) +
           ": the heading line needs the columns door and description (as list --csv writes them)");
  }
  return at;
}

std::vector<ImportedDoor> ReadDoors(const std::string& text, const std::string& name) {
  const std::vector<CsvRecord> records = ParseCsv(text, name);
  if (records.empty()) Refuse(name + ": empty; the first line names the columns, as list --csv writes it");
  const std::array<int, 6> at = HeadingColumns(records[0], name);
  std::vector<ImportedDoor> doors;
  std::map<std::int64_t, std::size_t> lineOf;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    ImportedDoor door;
    door.line = record.line;
    try {
      if (record.fields.size() != records[0].fields.size()) {
        throw LineError(std::to_string(record.fields.size()) + " fields where the heading line has " +
                        std::to_string(records[0].fields.size()));
      }
      const auto field = [&](Column column) -> const std::string& { return record.fields[at[column]]; };
      door.door = DoorField(field(kDoor));
      if (auto [where, added] = lineOf.emplace(door.door, record.line); !added) {
        throw LineError("door " + std::to_string(door.door) + " is on line " + std::to_string(where->second) +
                        " already");
      }
      const bool deleted = at[kDeleted] >= 0 ? DeletedField(field(kDeleted)) : IsDeleted(field(kDescription));
      door.description = DescriptionFor(field(kDescription), deleted);
      if (at[kLastUser] >= 0) door.lastUser = LastUserField(field(kLastUser));
      if (at[kPopularity] >= 0) door.popularity = PopularityField(field(kPopularity));
      if (at[kLastAccess] >= 0) door.stamp = StampField(field(kLastAccess));
    } catch (const LineError& error) {
      Refuse(name + ": line " + std::to_string(record.line) + ": " + error.text);
    }
    doors.push_back(std::move(door));
  }
  std::sort(doors.begin(), doors.end(), [](const auto& a, const auto& b) { return a.door < b.door; });
  return doors;
}

std::string ReadInput(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::error_code error;
  if (!in) {
    Refuse(name + ": " + (std::filesystem::exists(name, error) ? "cannot be read" : "no such file"));
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The record a door gets: the file's fields, and for those it does not give, what the
// door holds now (a full record only) or what a new door holds.
std::string RecordText(const ImportedDoor& door, const std::optional<std::string>& old) {
  const std::string base = old && old->size() == kDoorRecordText ? *old : NeverUsedDoorText(door.description);
  std::string text = door.description;
  text += door.lastUser.value_or(std::string(FieldOf(base, kLastUserField)));
  text += door.popularity.value_or(std::string(FieldOf(base, kPopularityField)));
  text += door.stamp.value_or(std::string(FieldOf(base, kStampField)));
  return text;
}

}  // namespace

int RunImport(const Arguments& args) {
  const std::string& name = args.positional[1];
  const std::vector<ImportedDoor> doors = ReadDoors(ReadInput(name), name);

  const BoardPaths paths = PathsOf(args.positional[0]);
  DoorDatabase database(paths, Access::kReadWrite);
  database.LockAll();
  const Header header = database.ReadHeader();
  const auto count = static_cast<std::int64_t>(header.doorCount);
  // New doors continue the numbering: a door listed past a gap would leave the doors of
  // the gap in the menu without records.
  std::int64_t next = std::max<std::int64_t>(count, 1);
  for (const ImportedDoor& door : doors) {
    if (door.door < count) continue;
    if (door.door != next) {
      const std::string gap = next == door.door - 1 ? "door " + std::to_string(next)
                                                    : "doors " + std::to_string(next) + " to " +
                                                          std::to_string(door.door - 1);
      Refuse(name + ": line " + std::to_string(door.line) + ": door " + std::to_string(door.door) + " would leave " +
             gap + " without a record (" + database.path() +
             (count <= 1   ? " has no doors yet"
              : count == 2 ? " has door 1 only"
                           : " has doors 1 to " + std::to_string(count - 1)) +
             ")");
    }
    ++next;
  }

  std::vector<std::pair<std::int64_t, std::string>> writes;
  std::size_t added = 0, changed = 0;
  for (const ImportedDoor& door : doors) {
    const bool existing = door.door < count;
    const std::optional<std::string> old =
        existing ? std::optional<std::string>(database.ReadText(SlotOfDoor(door.door))) : std::nullopt;
    std::string text = RecordText(door, old);
    if (old == text) continue;
    (existing ? changed : added) += 1;
    writes.emplace_back(door.door, std::move(text));
  }
  // The doors first, then the count that makes the new ones part of the menu.
  for (const auto& [door, text] : writes) database.WriteText(SlotOfDoor(door), text);
  if (next > count) database.WriteText(kHeaderSlot, WithDoorCount(header.text, static_cast<std::uint64_t>(next)));
  database.Close();

  const bool quiet = args.Has("-q");
  if (!quiet) {
    std::cout << database.path() << ": " << doors.size() << (doors.size() == 1 ? " door" : " doors") << " from "
              << name << ": " << added << " added, " << changed << " changed, " << doors.size() - added - changed
              << " as they were\n";
  }
  RebuildMenuIfAsked(paths, args.Has("--menu"), quiet);
  return 0;
}

}  // namespace kv::setup
