#pragma once
// Comma-separated values as list --csv writes them and spreadsheets save them: fields
// separated by commas, records by LF or CR LF; a field in double quotes may hold commas,
// line ends and quotes written twice. A UTF-8 byte-order mark at the start is skipped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::setup {

struct CsvRecord {
  std::size_t line = 0;  // the line of the file the record starts on, from 1
  std::vector<std::string> fields;
};

// Every record, empty lines left out; refuses a malformed file naming `name` and the line.
std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& name);

}  // namespace kv::setup
