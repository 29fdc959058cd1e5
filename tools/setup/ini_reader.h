#pragma once
// A small reader of the INI files Synchronet keeps its configuration in (ctrl/xtrn.ini):
// "[section]" lines, "key=value" lines under them (blanks and tabs around the key and the
// value dropped), ";" comment lines and "!" directive lines, which are passed over.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kv::setup {

struct IniSection {
  std::string name;  // between the brackets
  std::size_t line = 0;
  std::vector<std::pair<std::string, std::string>> values;  // in the file's order

  // The value of the first `key` (compared as written), or nullptr.
  const std::string* Value(const std::string& key) const;
};

// The sections of `text`. Refuses, naming `fileName` and the line, a line that is none of the
// above, a "[" line without its "]", and a key=value line before the first section.
std::vector<IniSection> ReadIniSections(const std::string& text, const std::string& fileName);

}  // namespace kv::setup
