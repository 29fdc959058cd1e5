#pragma once
// The records of a CSV file as list --csv writes it and spreadsheets save it: fields
// separated by commas, or by semicolons or tabs as spreadsheets of some countries write
// them (told by the heading line), records by LF or CR LF; a field in double quotes may hold
// separators, line ends and quotes written twice. The text must be UTF-8; a byte-order mark
// at the start is skipped.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::setup {

struct CsvRecord {
  std::size_t line = 0;  // the line of the file the record starts on, from 1
  std::vector<std::string> fields;
};

// Every record, empty lines left out; refuses a malformed file, or one in another character
// set than UTF-8, naming `name` and the line.
std::vector<CsvRecord> ReadCsvRecords(std::string_view text, const std::string& name);

// The field without the blanks and tabs around it, as spreadsheets pad numbers.
std::string TrimmedField(std::string_view field);

}  // namespace kv::setup
