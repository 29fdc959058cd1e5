#include "inputs/text_line.h"

#include "errors/code_table.h"
#include "errors/failure.h"

namespace kv {

int TextLineReader::Next() {
  if (peeked_ != -2) {
    int byte = peeked_;
    peeked_ = -2;
    return byte;
  }
  if (ended_) return -1;
  int byte = files_.ReadByte(channel_);
  if (byte < 0 || byte == 0x1A) {
    ended_ = true;  // once the mark is met, the data stays at its end
    return -1;
  }
  return byte;
}

int TextLineReader::Peek() {
  if (peeked_ == -2) peeked_ = Next();
  return peeked_;
}

std::string TextLineReader::ReadTextLine(bool lineFeedEndsLine) {
  std::string line;
  bool tookAny = false;
  bool afterTextLineFeed = false;
  for (std::size_t taken = 0;; ++taken) {
    int byte = Next();
    if (byte < 0) {
      if (!tookAny) Fail(code::kInputPastEnd);
      return line;
    }
    tookAny = true;
    if (byte == '\r' && !afterTextLineFeed) {
      if (Peek() == '\n') Next();
      return line;
    }
    if (byte == '\n' && lineFeedEndsLine) return line;
    // The line end after kMaxLineInput bytes still ends the line; one more byte does not.
    if (taken == kMaxLineInput) Fail(code::kInputPastEnd);
    if (byte == 0x00) continue;
    afterTextLineFeed = byte == '\n';
    line += static_cast<char>(byte);
  }
}

}  // namespace kv
