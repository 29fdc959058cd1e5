#pragma once
// The line rules written out once more, straight over the bytes of a whole file, to check
// the reader (which goes through the channels' read-ahead block, byte by byte) against.

#include <string>
#include <string_view>
#include <vector>

namespace kvfuzz {

// Every line a reader gets from `file` before it runs out of data.
inline std::vector<std::string> ModelLines(std::string_view file, bool lineFeedEndsLine) {
  const std::string_view data = file.substr(0, file.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::string line;
    bool afterTextLineFeed = false;
    while (pos < data.size()) {
      const char byte = data[pos++];
      if (byte == '\0') continue;
      if (byte == '\r' && !afterTextLineFeed) {
        if (pos < data.size() && data[pos] == '\n') ++pos;
        break;
      }
      if (byte == '\n' && lineFeedEndsLine) break;
      afterTextLineFeed = byte == '\n';
      line += byte;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace kvfuzz
