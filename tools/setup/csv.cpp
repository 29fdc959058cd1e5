#include "csv.h"

#include "setup_error.h"

namespace kv::setup {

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

}  // namespace kv::setup
