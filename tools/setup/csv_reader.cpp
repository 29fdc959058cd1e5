#include "csv_reader.h"

#include <array>
#include <cstdio>

#include "platform/cp437.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// How a sysop gets the file again in the character set import reads.
constexpr std::string_view kSaveAsUtf8 =
    "save it as \"CSV UTF-8\" (Excel: Save As, \"CSV UTF-8 (Comma delimited)\"; LibreOffice: Save As, "
    "\"Text CSV\", character set \"Unicode (UTF-8)\")";

[[noreturn]] void RefuseLine(const std::string& name, std::size_t line, const std::string& problem) {
  Refuse(name + ": line " + std::to_string(line) + ": " + problem);
}

// Spreadsheets save UTF-16 as "Unicode Text", and Latin-1 or code page 1252 as plain CSV.
void RefuseOtherCharacterSets(std::string_view text, const std::string& name) {
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
    RefuseLine(name, 1, "the file is UTF-16 text, not UTF-8; " + std::string(kSaveAsUtf8));
  }
  std::size_t line = 1;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    if (text[pos] == '\n') ++line;
    if (!NextUtf8(text, pos)) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[start]));
      RefuseLine(name, line,
                 "byte " + std::string(byte) + " is not UTF-8: the file was saved in another character set; " +
                     std::string(kSaveAsUtf8));
    }
  }
}

// The separator is the one of comma, semicolon and tab that the heading line holds most of
// outside quotes (its column names hold none); a comma when it holds none.
char SeparatorOf(std::string_view text) {
  const std::string_view line = text.substr(0, text.find('\n'));
  constexpr std::array<char, 3> kSeparators = {',', ';', '\t'};
  std::array<std::size_t, 3> counts{};
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    for (std::size_t i = 0; i < kSeparators.size(); ++i) counts[i] += !quoted && c == kSeparators[i];
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < kSeparators.size(); ++i) best = counts[i] > counts[best] ? i : best;
  return kSeparators[best];
}

}  // namespace

std::vector<CsvRecord> ReadCsvRecords(std::string_view text, const std::string& name) {
  RefuseOtherCharacterSets(text, name);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t firstLine = 0;
  while (firstLine < text.size() && (text[firstLine] == '\n' || text[firstLine] == '\r')) ++firstLine;
  const char separator = SeparatorOf(text.substr(firstLine));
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
          if (pos >= text.size()) RefuseLine(name, opened, "a quoted field is never closed");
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
        if (!atLineEnd(pos) && text[pos] != separator)
          RefuseLine(name, line, "text after the closing quote of a field");
      } else {
        for (; !atLineEnd(pos) && text[pos] != separator; ++pos) {
          if (text[pos] == '"') {
            RefuseLine(name, line,
                       "a quote inside a field that does not start with one (write the field in quotes, its "
                       "quotes twice)");
          }
          field += text[pos];
        }
      }
      record.fields.push_back(std::move(field));
      if (atLineEnd(pos)) break;
      ++pos;  // the separator
    }
    records.push_back(std::move(record));
    skipLineEnd();
  }
  return records;
}

std::string TrimmedField(std::string_view field) {
  const std::size_t first = field.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(field.substr(first, field.find_last_not_of(" \t") - first + 1));
}

}  // namespace kv::setup
