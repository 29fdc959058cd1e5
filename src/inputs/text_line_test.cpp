#include "inputs/text_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "errors/failure.h"
#include "support/scratch_tree.h"

namespace kv {
namespace {

// Every line the reader gives for `bytes`, up to the read that fails with code 62.
std::vector<std::string> Lines(const std::string& bytes, bool lineFeedEndsLine = false) {
  support::ScratchTree dir;
  dir.Write("F.TXT", bytes);
  Channels files(RealDisk());
  files.Open(kRecordChannel, dir / "F.TXT", OpenMode::kRead);
  TextLineReader reader(files, kRecordChannel);
  std::vector<std::string> lines;
  for (;;) {
    try {
      lines.push_back(reader.ReadTextLine(lineFeedEndsLine));
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, 62);
      return lines;
    }
  }
}

using L = std::vector<std::string>;

TEST(TextLine, LineRules) {
  struct Case {
    const char* name;
    std::string bytes;
    L lines;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF", "AB\r\nCD\r\n", {"AB", "CD"}},
      {"last line without a line end", "AB\r\nCD", {"AB", "CD"}},
      {"lone CR ends a line", "AB\rCD\r", {"AB", "CD"}},
      {"empty lines count", "\r\n\r\nX\r\n", {"", "", "X"}},
      {"lone LF is text", "AB\nCD\r\n", {"AB\nCD"}},
      {"LF-only file is one line", "A\nB\nC\n", {"A\nB\nC\n"}},
      {"CR right after a text LF is text too", "A\n\rB\rC", {"A\n\rB", "C"}},
      {"LF CR then CR LF", "A\n\r\r\nB", {"A\n\r", "B"}},
      {"NULs are dropped", std::string("A\0B\r\n\0\r\n", 8), {"AB", ""}},
      {"a lone NUL still makes a line", std::string("\0", 1), {""}},
      {"0x1A ends the data",
       "AB\r\nC\x1A"
       "D\r\nE\r\n",
       {"AB", "C"}},
      {"0x1A right after a line end",
       "AB\r\n\x1A"
       "CD\r\n",
       {"AB"}},
      {"blanks, tabs and quotes are kept", " \t\"x\", \r\n", {" \t\"x\", "}},
      {"high bytes are kept", "\xC4\xB3\xFE\r\n", {"\xC4\xB3\xFE"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.name;
}

TEST(TextLine, LineFeedEndsTheLineWhenAsked) {
  EXPECT_EQ(Lines("JOHN SMITH\nCITY\n", true), (L{"JOHN SMITH", "CITY"}));
  EXPECT_EQ(Lines("JOHN\r\nCITY", true), (L{"JOHN", "CITY"}));
  EXPECT_EQ(Lines("JOHN\rCITY", true), (L{"JOHN", "CITY"}));
}

// A line may hold kMaxLineInput bytes (its NULs among them) before its end, however it
// ends; one byte more is code 62.
TEST(TextLine, TheBoundIsOnTheLinesBytes) {
  const std::string full(kMaxLineInput, 'x');
  const std::string nulFilled = std::string(kMaxLineInput - 1, '\0') + "x";
  struct Case {
    const char* name;
    std::string bytes;
    bool lineFeedEndsLine;
    L lines;
  };
  const Case cases[] = {
      {"a full line and CR LF", full + "\r\nB\r\n", false, {full, "B"}},
      {"a full line and a lone CR", full + "\rB", false, {full, "B"}},
      {"a full line and LF, where LF ends a line", full + "\nB\n", true, {full, "B"}},
      {"a full line at the end of the data", full, false, {full}},
      {"a full line of NULs and one byte", nulFilled + "\r\nB\r\n", false, {"x", "B"}},
      {"one byte more and CR LF", full + "y\r\nB\r\n", false, {}},
      {"one byte more at the end of the data", full + "y", false, {}},
      {"one NUL more", full + std::string(1, '\0') + "\r\n", false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.bytes, c.lineFeedEndsLine), c.lines) << c.name;
}

}  // namespace
}  // namespace kv
