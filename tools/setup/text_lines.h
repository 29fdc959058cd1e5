#pragma once
// The lines of a small text file a tool reads whole (a board's INI file, KORVANEL.MAP): each
// without its line feed, or its CR LF as a Windows editor saves it.

#include <string>
#include <string_view>
#include <vector>

namespace kv::setup {

inline std::vector<std::string> TextLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace kv::setup
