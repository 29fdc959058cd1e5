#pragma once
// The columns of the doors' CSV: the one list list --csv writes its heading line by and
// import reads heading lines by, in the order list writes them.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kv::setup {

enum CsvColumn : std::size_t {
  kDoorColumn,
  kDescriptionColumn,
  kLastUserColumn,
  kPopularityColumn,
  kLastAccessColumn,
  kDeletedColumn,
  kCsvColumnCount
};

inline constexpr std::array<std::string_view, kCsvColumnCount> kCsvColumns = {"door",       "description", "last_user",
                                                                              "popularity", "last_access", "deleted"};

// "door,description,...,deleted", the heading line list --csv writes.
inline std::string CsvHeadingLine() {
  std::string line;
  for (std::string_view column : kCsvColumns) (line += line.empty() ? "" : ",") += column;
  return line;
}

// "door, description, ... and deleted", for a message.
inline std::string CsvColumnNames() {
  std::string names;
  for (std::size_t i = 0; i < kCsvColumns.size(); ++i) {
    if (i > 0) names += i + 1 == kCsvColumns.size() ? " and " : ", ";
    names += kCsvColumns[i];
  }
  return names;
}

}  // namespace kv::setup
