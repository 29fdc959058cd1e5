#include "inputs/board_dialect.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

constexpr BoardDialect kAtBoards[] = {BoardDialect::kPcBoard, BoardDialect::kWildcat};

BoardDialect OtherDialect(BoardDialect dialect) {
  return dialect == BoardDialect::kPcBoard ? BoardDialect::kWildcat : BoardDialect::kPcBoard;
}

// What korvanel-setup writes into KORVANEL.CFG, the checker and the viewer must read back
// as the same colours, for every colour of both boards.
TEST(BoardDialect, EveryColourMacroReadsBackAsItsColours) {
  for (BoardDialect dialect : kAtBoards) {
    for (int background = 0; background < 16; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        const std::string macro = ColourMacro(dialect, background, foreground);
        ASSERT_EQ(macro.size(), kColourMacroBytes) << macro;
        const std::optional<MacroColours> read = ColourMacroAt(dialect, macro + "text");
        ASSERT_TRUE(read) << macro;
        EXPECT_EQ(read->background, background) << macro;
        EXPECT_EQ(read->foreground, foreground) << macro;
        EXPECT_FALSE(ColourMacroAt(OtherDialect(dialect), macro)) << macro;
      }
    }
  }
}

struct MacroCase {
  BoardDialect dialect;
  std::string_view text;
  bool isMacro;
};

TEST(BoardDialect, ColourMacroAtTakesOnlyAWholeMacro) {
  const MacroCase cases[] = {
      {BoardDialect::kPcBoard, "@x1e", true},   {BoardDialect::kPcBoard, "@XaF", true},
      {BoardDialect::kPcBoard, "@X0", false},   {BoardDialect::kPcBoard, "@X0G", false},
      {BoardDialect::kPcBoard, " @X0B", false}, {BoardDialect::kPcBoard, "@Y0B", false},
      {BoardDialect::kWildcat, "@1e@", true},   {BoardDialect::kWildcat, "@0B", false},
      {BoardDialect::kWildcat, "@0BX", false},  {BoardDialect::kWildcat, "@ 1@", false},
      {BoardDialect::kWildcat, "", false},
  };
  for (const MacroCase& c : cases) {
    EXPECT_EQ(ColourMacroAt(c.dialect, c.text).has_value(), c.isMacro) << c.text;
  }
}

// Every board: the macro Korvanel writes is one whole macro of its own form, read back as
// its colours whatever came before, and no other board's macro.
TEST(BoardDialect, EveryBoardsMacrosReadBackAsTheirColours) {
  const MacroColours befores[] = {{0, 7, 0}, {0xF, 0xF, 0}, {0x9, 0x2, 0}};
  for (BoardDialect dialect : kBoardDialects) {
    const DialectTable& table = DialectOf(dialect);
    for (int background = 0; background < 16; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        const std::string macro = ColourMacro(dialect, background, foreground);
        const std::optional<MacroColours> read = ColourMacroAt(dialect, macro + "text");
        ASSERT_TRUE(read) << table.name << " " << background << "/" << foreground;
        EXPECT_EQ(read->bytes, macro.size());
        EXPECT_EQ(read->background, background);
        EXPECT_EQ(read->foreground, foreground);
        for (BoardDialect other : kBoardDialects) {
          if (other != dialect && !SameColourCodes(other, dialect)) {
            EXPECT_FALSE(ColourMacroAt(other, macro)) << table.name;
          }
        }
        // As the board reads it, code by code, from any colours before it.
        for (MacroColours colours : befores) {
          for (std::size_t at = 0; at < macro.size();) {
            const std::optional<MacroColours> code = table.colourCodeAt(std::string_view(macro).substr(at), colours);
            ASSERT_TRUE(code) << table.name << " at " << at;
            colours = *code;
            at += code->bytes;
          }
          EXPECT_EQ(colours.background, background) << table.name;
          EXPECT_EQ(colours.foreground, foreground) << table.name;
        }
      }
    }
  }
}

// The credit lines' colours and the reset are the table's own macros of those colours.
TEST(BoardDialect, CreditColoursAreTheBoardsMacros) {
  for (BoardDialect dialect : kBoardDialects) {
    const DialectTable& table = DialectOf(dialect);
    EXPECT_EQ(table.resetMacro, ColourMacro(dialect, 0, 0xF)) << table.name;
    EXPECT_EQ(table.red, ColourMacro(dialect, 0, 0xC)) << table.name;
    EXPECT_EQ(table.cyan, ColourMacro(dialect, 0, 0xB)) << table.name;
    EXPECT_EQ(table.teal, ColourMacro(dialect, 0, 0x3)) << table.name;
  }
}

// The boards' own codes, as their documentation spells them.
TEST(BoardDialect, MacrosAreTheBoardsOwnCodes) {
  const struct {
    BoardDialect dialect;
    int background, foreground;
    std::string_view macro;
  } cases[] = {
      {BoardDialect::kAnsi, 0, 0xB, "\x1B[0;1;36;40m"},    // bright cyan: bold + 36
      {BoardDialect::kAnsi, 0x9, 0x4, "\x1B[0;5;31;44m"},  // PC red is ANSI 1, PC blue ANSI 4
      {BoardDialect::kAnsi, 0x6, 0x7, "\x1B[0;37;43m"},    // brown is ANSI yellow
      {BoardDialect::kMystic, 0x1, 0xE, "|14|17"},         // PC numbers, background from 16
      {BoardDialect::kMystic, 0xC, 0x7, "|07|28"},         // backgrounds 8-15 are 24-31
      {BoardDialect::kSynchronet, 0x1, 0xE,
       "\x01N\x01Y\x01H\x01"
       "4"},  // blue background is 4 (ANSI)
      {BoardDialect::kSynchronet, 0x4, 0x2,
       "\x01N\x01G\x01"
       "1"},                                                     // red background is 1
      {BoardDialect::kSynchronet, 0x8, 0x0, "\x01N\x01K\x01I"},  // blink
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColourMacro(c.dialect, c.background, c.foreground), c.macro) << DialectOf(c.dialect).name;
  }
}

// Codes a display file holds change only what they name; the board keeps the rest.
TEST(BoardDialect, CodesChangeWhatTheyName) {
  const MacroColours blueOnRed{4, 1, 0};
  const struct {
    BoardDialect dialect;
    std::string_view code;
    int background, foreground;
  } cases[] = {
      {BoardDialect::kAnsi, "\x1B[1m", 4, 9},
      {BoardDialect::kAnsi, "\x1B[32m", 4, 2},
      {BoardDialect::kAnsi, "\x1B[m", 0, 7},
      {BoardDialect::kAnsi, "\x1B[5;46m", 0xB, 1},
      {BoardDialect::kMystic, "|16", 0, 1},
      {BoardDialect::kMystic, "|10", 4, 10},
      {BoardDialect::kSynchronet, "\x01h", 4, 9},
      {BoardDialect::kSynchronet,
       "\x01"
       "6",
       3, 1},
      {BoardDialect::kSynchronet, "\x01n", 0, 7},
      {BoardDialect::kSynchronet, "\x01r", 4, 4},
      {BoardDialect::kPcBoard, "@X1E", 1, 0xE},
  };
  for (const auto& c : cases) {
    const std::optional<MacroColours> read = DialectOf(c.dialect).colourCodeAt(c.code, blueOnRed);
    ASSERT_TRUE(read) << c.code;
    EXPECT_EQ(read->background, c.background) << c.code;
    EXPECT_EQ(read->foreground, c.foreground) << c.code;
    EXPECT_EQ(read->bytes, c.code.size()) << c.code;
  }
  EXPECT_FALSE(DialectOf(BoardDialect::kMystic).colourCodeAt("|32", blueOnRed));
  EXPECT_FALSE(DialectOf(BoardDialect::kAnsi).colourCodeAt("\x1B[2J", blueOnRed));
  EXPECT_FALSE(DialectOf(BoardDialect::kSynchronet).colourCodeAt("\x01L", blueOnRed));
}

TEST(BoardDialect, BoardTypeSelectsExactly) {
  const struct {
    std::string_view line;
    BoardDialect dialect;
  } cases[] = {
      {"PCB", BoardDialect::kPcBoard},     {"ANSI", BoardDialect::kAnsi},
      {"MYSTIC", BoardDialect::kMystic},   {"SYNCHRONET", BoardDialect::kSynchronet},
      {"WILDCAT", BoardDialect::kWildcat}, {"", BoardDialect::kWildcat},
      {" ANSI", BoardDialect::kWildcat},   {"MYSTIC BBS", BoardDialect::kWildcat},
      {"SBBS", BoardDialect::kWildcat},    {"WWIV", BoardDialect::kWwiv},
  };
  for (const auto& c : cases) EXPECT_EQ(DialectOfBoardType(c.line), c.dialect) << c.line;
  EXPECT_EQ(DialectOptionNames(), "pcb, wildcat, ansi, mystic, synchronet or wwiv");
}

}  // namespace
}  // namespace kv
