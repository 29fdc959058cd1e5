// A doors menu exactly as Korvanel writes it, for each example board, must show every box
// character in its place and every column in the colour its configuration gives.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/menu_model.h"
#include "view/ansi_renderer.h"
#include "view/board_detection.h"
#include "view/html_renderer.h"
#include "view/macro_reader.h"

namespace kv::view {
namespace {

using ColourLines = std::array<std::string, 16>;  // [4] to [15] as configuration lines 4 to 15

struct BoardCase {
  const char* name;
  BoardDialect board;
  const char* exampleDir;       // its KORVANEL.CFG gives the colours, when it is there
  ColourLines fallbackColours;  // otherwise these
  std::string pageBreak;
  std::string credit1Shown;
  std::string credit2Shown;
};

const BoardCase kBoards[] = {
    {"PCBoard",
     BoardDialect::kPcBoard,
     "examples/pcboard",
     {"", "", "", "", "@X09", "@X0E", "@X0E", "@X0E", "@X0E", "@X0E", "@X0F", "@X0B", "@X0A", "@X0D", "@X0C", "@X0C"},
     "@MORE@",
     "Korvanel v2.3 - Orvid Software",
     "Compiled 11-28-92 10:23am Orvid Software"},
    {"Wildcat",
     BoardDialect::kWildcat,
     "examples/wildcat",
     {"", "", "", "", "@19@", "@1E@", "@1B@", "@1A@", "@1D@", "@1C@", "@1F@", "@17@", "@4E@", "@12@", "@13@", "@1C@"},
     "@PAUSE@",
     "Korvanel v2.3 - ORVID SOFTWARE",
     "Compiled 11-28-92 10.23am Orvid Software"},
    // The PCBoard example's colours in the other boards' codes. The ANSI board pages by
    // itself: one screen, no page-break line.
    {"ANSI",
     BoardDialect::kAnsi,
     "examples/ansi",
     {"", "", "", "", "\x1B[0;1;34;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m",
      "\x1B[0;1;33;40m", "\x1B[0;1;37;40m", "\x1B[0;1;36;40m", "\x1B[0;1;32;40m", "\x1B[0;1;35;40m", "\x1B[0;1;31;40m",
      "\x1B[0;1;31;40m"},
     "",
     "Korvanel v2.3 - Orvid Software",
     "Compiled 11-28-92 10:23am Orvid Software"},
    {"Mystic",
     BoardDialect::kMystic,
     "examples/mystic",
     {"", "", "", "", "|09|16", "|14|16", "|14|16", "|14|16", "|14|16", "|14|16", "|15|16", "|11|16", "|10|16",
      "|13|16", "|12|16", "|12|16"},
     "|PA",
     "Korvanel v2.3 - Orvid Software",
     "Compiled 11-28-92 10:23am Orvid Software"},
    {"Synchronet",
     BoardDialect::kSynchronet,
     "examples/synchronet",
     {"", "", "", "",
      "\x01N\x01"
      "B\x01H",
      "\x01N\x01Y\x01H", "\x01N\x01Y\x01H", "\x01N\x01Y\x01H", "\x01N\x01Y\x01H", "\x01N\x01Y\x01H", "\x01N\x01W\x01H",
      "\x01N\x01"
      "C\x01H",
      "\x01N\x01G\x01H", "\x01N\x01M\x01H", "\x01N\x01R\x01H", "\x01N\x01R\x01H"},
     "@PAUSE@",
     "Korvanel v2.3 - Orvid Software",
     "Compiled 11-28-92 10:23am Orvid Software"},
    // The ANSI menu without its SAUCE record, which tells the two apart.
    {"WWIV",
     BoardDialect::kWwiv,
     "examples/wwiv",
     {"", "", "", "", "\x1B[0;1;34;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m",
      "\x1B[0;1;33;40m", "\x1B[0;1;37;40m", "\x1B[0;1;36;40m", "\x1B[0;1;32;40m", "\x1B[0;1;35;40m", "\x1B[0;1;31;40m",
      "\x1B[0;1;31;40m"},
     "",
     "Korvanel v2.3 - Orvid Software",
     "Compiled 11-28-92 10:23am Orvid Software"},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }

struct Door {
  int number;
  std::string description;  // 25 bytes
  std::string lastUser;     // 22 bytes
  std::string popularity;
  std::string time;  // "HH:MM"
  std::string date;  // "MM-DD"
};

std::string RightAligned(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

// Seventeen doors, so the menu has a full first page and one row on the second;
// numbers and popularities fill their columns at both ends.
using support::Padded;

std::vector<Door> SeventeenDoors() {
  std::vector<Door> doors;
  const int numbers[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 99, 1234};
  for (int number : numbers) {
    doors.push_back({number, Padded("Door game " + std::to_string(number), 25), Padded("Sysop @ home", 22),
                     std::to_string(number * 7 % 1000), "09:05", "03-14"});
  }
  doors.front().popularity = "0";
  doors.back().popularity = "123456";
  doors.back().description = "Legend of the Red Dragon!";
  return doors;
}

// The bytes Korvanel writes for these doors: page header, rows, table bottom, page break.
std::string ComposeMenu(const BoardCase& b, const ColourLines& L, const std::vector<Door>& doors) {
  support::Config config;
  config.Line(1) = std::string(DialectOf(b.board).typeName);
  for (int n = 4; n <= 15; ++n) config.Line(n) = L[static_cast<std::size_t>(n)];
  std::vector<support::MenuRow> rows;
  for (const Door& d : doors) {
    rows.push_back({static_cast<unsigned>(d.number), d.description, d.lastUser, d.popularity, d.time, d.date});
  }
  return support::MenuModel(config).Whole(rows);
}

// What the caller's screen shows of one page, line by line, in UTF-8.
std::vector<std::string> ShownPage(const BoardCase& b, const std::vector<Door>& doors) {
  std::vector<std::string> lines = {b.credit1Shown, b.credit2Shown,
                                    "┌────┬─────────────────────────┬───────────────────────┬──────────┬───────────┐",
                                    "│Door│Description              │Last User              │Popularity│Last Access│",
                                    "├────┼─────────────────────────┼───────────────────────┼──────────┼───────────┤"};
  for (const Door& d : doors) {
    lines.push_back("│" + RightAligned(std::to_string(d.number), 4) + "│" + d.description + "│" + d.lastUser +
                    " │    " + RightAligned(d.popularity, 6) + "│" + d.time + " " + d.date + "│");
  }
  lines.push_back("└────┴─────────────────────────┴───────────────────────┴──────────┴───────────┘");
  return lines;
}

ColourLines ConfiguredColours(const BoardCase& b, std::string& source) {
  const std::filesystem::path path = std::filesystem::path(KORVANEL_SOURCE_DIR) / b.exampleDir / "KORVANEL.CFG";
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    source = "built-in colours (no " + path.string() + ")";
    return b.fallbackColours;
  }
  source = path.string();
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::string text = bytes.str();
  ColourLines lines;
  std::size_t pos = 0;
  for (int number = 1; number <= 15 && pos <= text.size(); ++number) {
    const std::size_t end = std::min(text.find("\r\n", pos), text.size());
    lines[number] = text.substr(pos, end - pos);
    pos = end + 2;
  }
  return lines;
}

struct Cell {
  char byte;
  std::optional<Colour> colour;
};
using ScreenLine = std::vector<Cell>;

std::vector<ScreenLine> Lines(const Page& page) {
  std::vector<ScreenLine> lines(1);
  for (const TextRun& run : page.runs) {
    for (char byte : run.text) {
      if (byte == '\n') {
        lines.emplace_back();
      } else {
        lines.back().push_back({byte, run.colour});
      }
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

std::string Utf8(const ScreenLine& line) {
  std::string bytes;
  for (const Cell& cell : line) bytes += cell.byte;
  return Cp437ToUtf8(bytes);
}

// The configuration line whose colour fills screen column (1 to 79) of a table line.
int ColourLineOf(int column, bool headings) {
  const bool bar = column == 1 || column == 6 || column == 32 || column == 56 || column == 67 || column == 79;
  if (bar) return 4;
  const int firstOfColumn = column < 6 ? 5 : column < 32 ? 6 : column < 56 ? 7 : column < 67 ? 8 : 9;
  if (headings) return firstOfColumn;
  if (firstOfColumn == 9) return column <= 73 ? 14 : 15;  // time and its blank, then date
  return firstOfColumn + 5;
}

// The menu pages as lines. A board that pages by itself shows one screen: its pages are
// told apart by their first credit line.
std::vector<std::vector<ScreenLine>> PagesOf(const BoardCase& b, const MenuScreen& screen) {
  std::vector<std::vector<ScreenLine>> pages;
  for (const Page& page : screen.pages) {
    pages.emplace_back();
    for (ScreenLine& line : Lines(page)) {
      if (b.pageBreak.empty() && Utf8(line) == b.credit1Shown && !pages.back().empty()) pages.emplace_back();
      pages.back().push_back(std::move(line));
    }
  }
  return pages;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) {
    ++n;
  }
  return n;
}

class KorvanelMenu : public testing::TestWithParam<BoardCase> {
 protected:
  void SetUp() override {
    colours_ = ConfiguredColours(GetParam(), source_);
    RecordProperty("colours", source_);
    file_ = ComposeMenu(GetParam(), colours_, doors_);
  }

  Colour ColourOf(int configLine) const {
    const MenuScreen probe = ReadMenu(colours_[configLine] + "x", GetParam().board);
    const std::optional<Colour> colour = probe.pages.at(0).runs.at(0).colour;
    EXPECT_TRUE(colour) << "line " << configLine << " of " << source_ << " is no colour macro";
    return colour.value_or(Colour{});
  }

  std::vector<Door> doors_ = SeventeenDoors();
  ColourLines colours_;
  std::string source_;
  std::string file_;
};

TEST_P(KorvanelMenu, IsToldByItsCreditLines) { EXPECT_EQ(DetectBoard(file_), GetParam().board); }

TEST_P(KorvanelMenu, EveryPageShowsItsTableCharacterForCharacter) {
  const MenuScreen screen = ReadMenu(file_, GetParam().board);
  ASSERT_EQ(screen.pages.size(), GetParam().pageBreak.empty() ? 1u : 2u);
  const std::vector<Door> first(doors_.begin(), doors_.begin() + 16);
  const std::vector<Door> second(doors_.begin() + 16, doors_.end());
  const std::vector<std::string> expected[] = {ShownPage(GetParam(), first), ShownPage(GetParam(), second)};
  const std::vector<std::vector<ScreenLine>> pages = PagesOf(GetParam(), screen);
  ASSERT_EQ(pages.size(), 2u);
  for (int p = 0; p < 2; ++p) {
    const std::vector<ScreenLine>& lines = pages[static_cast<std::size_t>(p)];
    ASSERT_EQ(lines.size(), expected[p].size()) << "page " << p + 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(Utf8(lines[i]), expected[p][i]) << "page " << p + 1 << ", line " << i + 1;
    }
  }
}

TEST_P(KorvanelMenu, EveryColumnHasTheColourOfItsConfiguration) {
  const MenuScreen screen = ReadMenu(file_, GetParam().board);
  int number = 0;
  for (const std::vector<ScreenLine>& lines : PagesOf(GetParam(), screen)) {
    const struct { int number; } page{++number};
    ASSERT_GE(lines.size(), 6u);
    const Colour red{0, 12}, cyan{0, 11}, teal{0, 3};
    for (std::size_t c = 0; c < lines[0].size(); ++c) {
      EXPECT_EQ(lines[0][c].colour, c < 16 ? red : cyan) << "credit line, column " << c + 1;
    }
    for (const Cell& cell : lines[1]) EXPECT_EQ(cell.colour, teal) << "second credit line";

    for (std::size_t i = 2; i < lines.size(); ++i) {
      const bool frame = i == 2 || i == 4 || i == lines.size() - 1;
      ASSERT_EQ(lines[i].size(), 79u) << "page " << page.number << ", line " << i + 1;
      for (int column = 1; column <= 79; ++column) {
        const int configLine = frame ? 4 : ColourLineOf(column, i == 3);
        EXPECT_EQ(lines[i][column - 1].colour, ColourOf(configLine))
            << "page " << page.number << ", line " << i + 1 << ", column " << column;
      }
    }
  }
}

// Through the real outputs: not one box character lost or added on the way to UTF-8.
TEST_P(KorvanelMenu, AnsiAndHtmlKeepEveryBoxCharacter) {
  const MenuScreen screen = ReadMenu(file_, GetParam().board);
  const std::string ansi = RenderAnsi(screen);
  const std::string html = RenderHtml(screen, "DOORS.MNU");
  const char boxBytes[] = "\xDA\xC2\xBF\xC3\xC5\xB4\xC0\xC1\xD9\xB3\xC4";
  for (const char* b = boxBytes; *b; ++b) {
    const std::string glyph = Cp437ToUtf8(std::string(1, *b));
    const std::size_t inFile = Count(file_, std::string(1, *b));
    EXPECT_GT(inFile, 0u);
    EXPECT_EQ(Count(ansi, glyph), inFile) << glyph;
    EXPECT_EQ(Count(html, glyph), inFile) << glyph;
  }
  if (GetParam().pageBreak.empty()) {
    EXPECT_EQ(Count(ansi, " - page 2 of 2 "), 0u);
  } else {
    EXPECT_EQ(Count(ansi, " " + GetParam().pageBreak + " - page 2 of 2 "), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(ExampleBoards, KorvanelMenu, testing::ValuesIn(kBoards),
                         [](const testing::TestParamInfo<BoardCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kv::view
