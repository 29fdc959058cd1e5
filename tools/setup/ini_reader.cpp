#include "ini_reader.h"

#include "setup_error.h"
#include "text_lines.h"

namespace kv::setup {
namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

}  // namespace

const std::string* IniSection::Value(const std::string& key) const {
  for (const auto& [given, value] : values) {
    if (given == key) return &value;
  }
  return nullptr;
}

std::vector<IniSection> ReadIniSections(const std::string& text, const std::string& fileName) {
  std::vector<IniSection> sections;
  const std::vector<std::string> lines = TextLines(text);
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    const std::string content = Trimmed(lines[number - 1]);
    const auto refuse = [&](const std::string& what) {
      Refuse(fileName + ": line " + std::to_string(number) + ": " + what);
    };
    if (content.empty() || content[0] == ';' || content[0] == '!') continue;
    if (content[0] == '[') {
      const std::size_t close = content.find(']');
      if (close == std::string::npos) refuse("\"[\" without its \"]\": expected a [section] line");
      sections.push_back(IniSection{content.substr(1, close - 1), number, {}});
      continue;
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string::npos) {
      refuse(Quoted(content) + " is not a key=value line (expected key=value, [section] or a ; comment)");
    }
    if (sections.empty()) refuse("key=value line before the first [section]");
    sections.back().values.emplace_back(Trimmed(content.substr(0, equals)), Trimmed(content.substr(equals + 1)));
  }
  return sections;
}

}  // namespace kv::setup
