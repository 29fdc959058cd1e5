// import: the doors of a CSV file, as list --csv writes it, added or changed in one pass
// under a lock on the whole database. Every line is checked before the first write, so a
// bad line (named by its line number) leaves the database as it was.
//
// The usage columns of an existing door are taken only with --usage (a restore): callers
// have used the doors since the file was exported, and their uses are kept. A new door
// takes them from the file either way.

#include <algorithm>
#include <array>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

#include "command_line.h"
#include "csv_columns.h"
#include "csv_reader.h"
#include "door_database.h"
#include "door_text.h"
#include "doordb/database_format.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// One line of the file, checked. A field whose column the file does not have is left out:
// an existing door keeps what it holds there, a new door gets what add gives it.
struct ImportedDoor {
  std::size_t line = 0;
  std::int64_t door = 0;
  std::string description;                // the 25 stored bytes, "DELETED" over the start of a deleted door's
  std::optional<std::string> lastUser;    // 22 bytes
  std::optional<std::string> popularity;  // three digit bytes
  std::optional<std::string> stamp;       // hour, minute, month, day; zeros for a door never used
};

class LineError {
 public:
  explicit LineError(std::string message) : text(std::move(message)) {}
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
  if (codePoint < 0x80 && IsControlByte(static_cast<unsigned char>(codePoint))) return std::nullopt;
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

using ColumnPlaces = std::array<int, kCsvColumnCount>;  // the field of each column, -1 for none

bool OnlySeparators(const CsvRecord& record) {
  return std::all_of(record.fields.begin(), record.fields.end(),
                     [](const std::string& field) { return TrimmedField(field).empty(); });
}

// The columns a record's fields are read from: up to the last heading that is not empty.
// Spreadsheets save the empty columns after the last one used ("door;description;;").
std::size_t HeadedWidth(const CsvRecord& heading) {
  std::size_t width = heading.fields.size();
  while (width > 0 && TrimmedField(heading.fields[width - 1]).empty()) --width;
  return width;
}

// Headings as list writes them, in any letter case and with blanks around them; a column
// without a heading is no column.
ColumnPlaces HeadingColumns(const CsvRecord& heading, const std::string& name) {
  ColumnPlaces at;
  at.fill(-1);
  const std::string where = name + ": line " + std::to_string(heading.line) + ": ";
  for (std::size_t i = 0; i < heading.fields.size(); ++i) {
    if (TrimmedField(heading.fields[i]).empty()) continue;
    const std::string column = AsciiLower(TrimmedField(heading.fields[i]));
    const auto known = std::find(kCsvColumns.begin(), kCsvColumns.end(), column);
    if (known == kCsvColumns.end()) {
      Refuse(where + "unknown column " + Quoted(heading.fields[i]) + " (the columns are " + CsvColumnNames() + ")");
    }
    int& place = at[static_cast<std::size_t>(known - kCsvColumns.begin())];
    if (place >= 0) Refuse(where + "column " + Quoted(*known) + " twice");
    place = static_cast<int>(i);
  }
  if (at[kDoorColumn] < 0 || at[kDescriptionColumn] < 0) {
    Refuse(where + "the heading line needs the columns " + std::string(kCsvColumns[kDoorColumn]) + " and " +
           std::string(kCsvColumns[kDescriptionColumn]) + " (as list --csv writes them)");
  }
  return at;
}

std::vector<ImportedDoor> ReadDoors(const std::string& text, const std::string& name) {
  std::vector<CsvRecord> records = ReadCsvRecords(text, name);
  // Rows of separators alone are empty lines as a spreadsheet saves them.
  std::erase_if(records, OnlySeparators);
  if (records.empty()) Refuse(name + ": empty; the first line names the columns, as list --csv writes it");
  const ColumnPlaces at = HeadingColumns(records[0], name);
  const std::size_t width = HeadedWidth(records[0]);
  std::vector<ImportedDoor> doors;
  std::map<std::int64_t, std::size_t> lineOf;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    ImportedDoor door;
    door.line = record.line;
    try {
      // Fields past the last heading may be there, empty, or missing; a field under no
      // heading that holds something is no column's, and would be lost.
      if (record.fields.size() < width) {
        throw LineError(std::to_string(record.fields.size()) + " fields where the heading line has " +
                        std::to_string(width));
      }
      for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const bool headed = i < records[0].fields.size() && !TrimmedField(records[0].fields[i]).empty();
        if (!headed && !TrimmedField(record.fields[i]).empty()) {
          throw LineError("field " + std::to_string(i + 1) + ", " + Quoted(record.fields[i]) +
                          ", has no heading: give its column one, or empty it");
        }
      }
      const auto field = [&](CsvColumn column) -> const std::string& {
        return record.fields[static_cast<std::size_t>(at[column])];
      };
      // Spreadsheets pad numbers and words with blanks; the texts keep theirs.
      const auto trimmed = [&](CsvColumn column) { return TrimmedField(field(column)); };
      door.door = DoorField(trimmed(kDoorColumn));
      if (auto [where, added] = lineOf.emplace(door.door, record.line); !added) {
        throw LineError("door " + std::to_string(door.door) + " is on line " + std::to_string(where->second) +
                        " already");
      }
      const bool deleted =
          at[kDeletedColumn] >= 0 ? DeletedField(trimmed(kDeletedColumn)) : IsDeleted(field(kDescriptionColumn));
      door.description = DescriptionFor(field(kDescriptionColumn), deleted);
      if (at[kLastUserColumn] >= 0) door.lastUser = LastUserField(field(kLastUserColumn));
      if (at[kPopularityColumn] >= 0) door.popularity = PopularityField(trimmed(kPopularityColumn));
      if (at[kLastAccessColumn] >= 0) door.stamp = StampField(trimmed(kLastAccessColumn));
    } catch (const LineError& error) {
      Refuse(name + ": line " + std::to_string(record.line) + ": " + error.text);
    }
    doors.push_back(std::move(door));
  }
  std::sort(doors.begin(), doors.end(), [](const auto& a, const auto& b) { return a.door < b.door; });
  return doors;
}

// The most import reads: a CSV of 9,998 doors with every field full is under 4 MB.
constexpr std::uint64_t kMaxCsvBytes = 16 << 20;

// Only a regular file, and only up to the bound: a FIFO would wait for a writer and a
// device such as /dev/zero never end.
std::string ReadInput(Disk& disk, const std::string& name) {
  RegularFileRead read = ReadRegularFile(disk, name, kMaxCsvBytes);
  using Refusal = RegularFileRead::Refusal;
  if (read.refusal == Refusal::kNotRegular) {
    Refuse(name + ": not a regular file but " +
           (read.kind == FileKind::kCharacterDevice ? "a device" : "a FIFO, socket or other special file") +
           " (import reads a CSV file)");
  }
  if (read.refusal == Refusal::kTooLarge) {
    Refuse(name + ": " + std::to_string(read.size) + " bytes, more than the CSV of a full board (under 4 MB): " +
           "import reads at most " + std::to_string(kMaxCsvBytes >> 20) + " MiB");
  }
  if (read.error == DiskError::kNotFound) Refuse(name + ": no such file");
  if (read.error != DiskError::kNone) Refuse(name + ": cannot be read: " + std::string(DescribeDiskError(read.error)));
  return std::move(read.bytes);
}

// The record a door gets: the file's fields, and for those it does not give, what the
// door holds now (a full record only) or what a new door holds. An existing door keeps its
// usage unless `takeUsage`; `usageKept` tells whether the file's differed from it.
std::string RecordText(const ImportedDoor& door, const std::optional<std::string>& old, bool takeUsage,
                       bool* usageKept) {
  const std::string base = old && old->size() == kDoorRecordText ? *old : NeverUsedDoorText(door.description);
  const bool fromFile = takeUsage || !old;
  std::string text = door.description;
  *usageKept = false;
  const auto usage = [&](const std::optional<std::string>& given, RecordField field) {
    const std::string held(FieldOf(base, field));
    if (given && !fromFile && *given != held) *usageKept = true;
    text += given && fromFile ? *given : held;
  };
  usage(door.lastUser, kLastUserField);
  usage(door.popularity, kPopularityField);
  usage(door.stamp, kStampField);
  return text;
}

// "door 5", "doors 5, 9 and 12", "14 doors (5, 9, 12, 20, 31, ...)".
std::string DoorsNamed(const std::vector<std::int64_t>& doors) {
  constexpr std::size_t kNamed = 5;
  if (doors.size() == 1) return "door " + std::to_string(doors[0]);
  std::string list;
  for (std::size_t i = 0; i < std::min(doors.size(), kNamed); ++i) {
    if (i > 0) list += doors.size() <= kNamed && i + 1 == doors.size() ? " and " : ", ";
    list += std::to_string(doors[i]);
  }
  if (doors.size() <= kNamed) return "doors " + list;
  return std::to_string(doors.size()) + " doors (" + list + ", ...)";
}

}  // namespace

int RunImport(Disk& disk, const Arguments& args) {
  const std::string& name = args.positional[1];
  const std::vector<ImportedDoor> doors = ReadDoors(ReadInput(disk, name), name);

  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  if (args.Has("--menu")) CheckMenuCanBeRebuilt(paths);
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
      const std::string gap = next == door.door - 1
                                  ? "door " + std::to_string(next)
                                  : "doors " + std::to_string(next) + " to " + std::to_string(door.door - 1);
      Refuse(name + ": line " + std::to_string(door.line) + ": door " + std::to_string(door.door) + " would leave " +
             gap + " without a record (" + database.path() +
             (count <= 1   ? " has no doors yet"
              : count == 2 ? " has door 1 only"
                           : " has doors 1 to " + std::to_string(count - 1)) +
             ")");
    }
    ++next;
  }

  const bool takeUsage = args.Has("--usage");
  std::vector<std::pair<std::int64_t, std::string>> writes;
  std::vector<std::int64_t> keptUsage;
  std::size_t added = 0, changed = 0;
  for (const ImportedDoor& door : doors) {
    const bool existing = door.door < count;
    const std::optional<std::string> old =
        existing ? std::optional<std::string>(database.ReadText(SlotOfDoor(door.door))) : std::nullopt;
    bool usageKept = false;
    std::string text = RecordText(door, old, takeUsage, &usageKept);
    if (usageKept) keptUsage.push_back(door.door);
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
    std::cout << database.path() << ": " << doors.size() << (doors.size() == 1 ? " door" : " doors") << " from " << name
              << ": " << added << " added, " << changed << " changed, " << doors.size() - added - changed
              << " as they were";
    if (!keptUsage.empty()) {
      std::cout << "; kept the usage (last user, popularity, last access) of " << DoorsNamed(keptUsage)
                << " as the callers left it, not the file's (--usage takes the file's)";
    }
    std::cout << '\n';
  }
  RebuildMenuAfterChange(paths, args.Has("--menu"), quiet);
  return 0;
}

}  // namespace kv::setup
