#pragma once
// Reading one line of text from a file open for reading, the one way Korvanel does it.

#include <string>

#include "files/channels.h"

namespace kv {

// The line rules: a CR ends the line (a following LF goes with it); an LF that does not
// follow a line-ending CR is text, and so is a CR right after such an LF; NULs are dropped;
// the data ends at the end of the file or the first 0x1A. No data left: code 62.
// With `lineFeedEndsLine`, a lone LF ends the line too (text files written on Linux).
// A line of more than kMaxLineInput bytes (NULs counted, its end not) is code 62 too: no text file of a
// board holds such a line, and an endless one (a file of NULs) must not spin forever.
inline constexpr std::size_t kMaxLineInput = 1 << 20;
class TextLineReader {
 public:
  TextLineReader(Channels& files, int channel) : files_(files), channel_(channel) {}
  std::string ReadTextLine(bool lineFeedEndsLine = false);
  // After a code 62: whether the data had ended (rather than a line grown past the bound).
  bool DataEnded() const { return ended_; }

 private:
  int Next();  // -1 once the data has ended
  int Peek();

  Channels& files_;
  int channel_;
  int peeked_ = -2;  // -2: nothing peeked
  bool ended_ = false;
};

}  // namespace kv
