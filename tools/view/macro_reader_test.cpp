#include "view/macro_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "view/ansi_renderer.h"

namespace kv::view {
namespace {

struct MacroCase {
  const char* name;
  BoardDialect board;
  std::string file;
  std::string ansi;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MacroCase& c, std::ostream* os) { *os << c.name; }

class MacroReading : public testing::TestWithParam<MacroCase> {};

// What the board makes of each macro, seen in the exact bytes a terminal gets.
TEST_P(MacroReading, GivesExactAnsi) {
  const MacroCase& c = GetParam();
  EXPECT_EQ(RenderAnsi(ReadMenu(c.file, c.board)), c.ansi);
}

constexpr BoardDialect kPcb = BoardDialect::kPcBoard;
constexpr BoardDialect kWc = BoardDialect::kWildcat;

INSTANTIATE_TEST_SUITE_P(
    Cases, MacroReading,
    testing::Values(
        MacroCase{"NoMacros", kPcb, "Doors of the board\r\n  1 Trade Wars\r\n", "Doors of the board\n  1 Trade Wars\n"},
        MacroCase{"EmptyFile", kPcb, "", ""}, MacroCase{"PcbColour", kPcb, "@X0BDoor\r\n", "\x1b[96;40mDoor\x1b[0m\n"},
        MacroCase{"PcbNestedColours", kPcb, "@X0B<@X1Ein@X4Fner@X0B>\r\n",
                  "\x1b[96;40m<\x1b[93;44min\x1b[97;41mner\x1b[96;40m>\x1b[0m\n"},
        MacroCase{"PcbLastOfAdjacentColoursWins", kPcb, "@X0C@X0A@X02ok", "\x1b[32;40mok\x1b[0m\n"},
        MacroCase{"PcbLettersInEitherCase", kPcb, "@cls@@poff@@x0bA@XfEB", "\x1b[96;40mA\x1b[93;107mB\x1b[0m\n"},
        MacroCase{"PcbUnknownMacroAsItStands", kPcb, "@X0B@USER@ here\r\n", "\x1b[96;40m@USER@ here\x1b[0m\n"},
        MacroCase{"PcbColourWithoutHexDigits", kPcb, "@X0G@XG0@X 1\r\n", "@X0G@XG0@X 1\n"},
        MacroCase{"PcbAtSignBeforeMacro", kPcb, "@@X0Ba", "@\x1b[96;40ma\x1b[0m\n"},
        MacroCase{"PcbTruncatedColour", kPcb, "End@X0", "End@X0\n"},
        MacroCase{"PcbTruncatedAfterX", kPcb, "End@X", "End@X\n"},
        MacroCase{"PcbLoneAtSignAtEnd", kPcb, "End@", "End@\n"},
        MacroCase{"PcbTruncatedPageBreak", kPcb, "End@MORE", "End@MORE\n"},
        MacroCase{"PcbTruncatedPauseOff", kPcb, "@POF", "@POF\n"},
        MacroCase{"PcbTruncatedClearScreen", kPcb, "@X0Bx@CLS", "\x1b[96;40mx@CLS\x1b[0m\n"},
        MacroCase{"PcbShowsWildcatMacros", kPcb, "@0B@@PAUSE@@NOPAUSE@x\r\n", "@0B@@PAUSE@@NOPAUSE@x\n"},
        MacroCase{"PcbSilentMacros", kPcb, "@CLS@@POFF@@X0CKorvanel\r\n", "\x1b[91;40mKorvanel\x1b[0m\n"},
        MacroCase{"WildcatColour", kWc, "@0B@Door\r\n", "\x1b[96;40mDoor\x1b[0m\n"},
        MacroCase{"WildcatNestedColours", kWc, "@0B@<@1E@in@4f@ner@0B@>\r\n",
                  "\x1b[96;40m<\x1b[93;44min\x1b[97;41mner\x1b[96;40m>\x1b[0m\n"},
        MacroCase{"WildcatColourWithoutClosingAt", kWc, "@0B Door@1E", "@0B Door@1E\n"},
        MacroCase{"WildcatUnknownMacroAsItStands", kWc, "@0B@@FIRST@ @0G@\r\n", "\x1b[96;40m@FIRST@ @0G@\x1b[0m\n"},
        MacroCase{"WildcatTruncatedColour", kWc, "End@0B", "End@0B\n"},
        MacroCase{"WildcatTruncatedAfterOneDigit", kWc, "End@0", "End@0\n"},
        MacroCase{"WildcatTruncatedPauseOff", kWc, "@NOPAUS", "@NOPAUS\n"},
        MacroCase{"WildcatShowsPcbMacros", kWc, "@X0B@MORE@@POFF@x\r\n", "@X0B@MORE@@POFF@x\n"},
        MacroCase{"WildcatSilentMacros", kWc, "@CLS@@NOPAUSE@@0C@Korvanel\r\n", "\x1b[91;40mKorvanel\x1b[0m\n"},
        MacroCase{"EveryKindOfLineEnd", kPcb, "a\rb\nc\r\nd\n\re", "a\nb\nc\nd\n\ne\n"},
        MacroCase{"NothingAfterEndOfFileMark", kPcb, "shown\r\n\x1ahidden@X0B\r\n", "shown\n"}),
    [](const testing::TestParamInfo<MacroCase>& row) { return std::string(row.param.name); });

// Each macro cut short by the end of the bytes is text, even when the bytes in memory
// right after the end would complete it.
TEST(MacroReader, CutMacroNeverLooksPastTheEnd) {
  const std::pair<BoardDialect, std::string> macros[] = {
      {BoardDialect::kPcBoard, "@X0B"},     {BoardDialect::kPcBoard, "@MORE@"}, {BoardDialect::kPcBoard, "@POFF@"},
      {BoardDialect::kPcBoard, "@CLS@"},    {BoardDialect::kWildcat, "@0B@"},   {BoardDialect::kWildcat, "@PAUSE@"},
      {BoardDialect::kWildcat, "@NOPAUSE@"}};
  for (const auto& [board, macro] : macros) {
    const std::string buffer = "x" + macro;
    for (std::size_t cut = 2; cut < buffer.size(); ++cut) {
      EXPECT_EQ(RenderAnsi(ReadMenu(std::string_view(buffer).substr(0, cut), board)), buffer.substr(0, cut) + "\n");
    }
  }
}

TEST(MacroReader, PagesAreNumberedAndTheColourCarriesAcrossBreaks) {
  const MenuScreen screen = ReadMenu("@X0Bone\r\n@MORE@\r\ntwo\r\n@MORE@\r\n", BoardDialect::kPcBoard);
  ASSERT_EQ(screen.pages.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(screen.pages[i].number, i + 1);

  const Colour cyan{0, 11};
  ASSERT_EQ(screen.pages[0].runs.size(), 1u);
  EXPECT_EQ(screen.pages[0].runs[0].colour, cyan);
  EXPECT_EQ(screen.pages[0].runs[0].text, "one\n");
  ASSERT_EQ(screen.pages[1].runs.size(), 1u);
  EXPECT_EQ(screen.pages[1].runs[0].colour, cyan);
  EXPECT_EQ(screen.pages[1].runs[0].text, "two\n");  // the break took its own line end
  EXPECT_TRUE(screen.pages[2].runs.empty());
}

TEST(MacroReader, PageBreakMidLineSplitsTheLine) {
  const MenuScreen screen = ReadMenu("ab@PAUSE@cd", BoardDialect::kWildcat);
  ASSERT_EQ(screen.pages.size(), 2u);
  EXPECT_EQ(screen.pages[0].runs.at(0).text, "ab");
  EXPECT_EQ(screen.pages[1].runs.at(0).text, "cd");
}

// Random files made of macro pieces: every one is read without a fault (the sanitizer
// build checks the memory side), and no shown byte comes from nowhere.
TEST(MacroReader, SurvivesRandomMacroSoup) {
  const std::string pieces[] = {"@",      "X",         "0",  "F",  "e",    "@X1",  "@0B",  "@CLS@", "@MORE@", "@PAUSE@",
                                "@POFF@", "@NOPAUSE@", "\r", "\n", "\x1a", "\xB3", "MORE", "PAUS",  "a"};
  std::mt19937 random(6);
  for (int round = 0; round < 3000; ++round) {
    std::string file;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) file += pieces[random() % std::size(pieces)];
    for (BoardDialect board : {BoardDialect::kPcBoard, BoardDialect::kWildcat}) {
      const MenuScreen screen = ReadMenu(file, board);
      std::size_t shown = 0;
      for (const Page& page : screen.pages) {
        for (const TextRun& run : page.runs) shown += run.text.size();
      }
      ASSERT_LE(shown, file.size()) << testing::PrintToString(file);
      ASSERT_FALSE(screen.pages.empty());
      // The streaming renderer writes what the screen renders, for the whole file and each page.
      ASSERT_EQ(CountPages(file, board), screen.pages.size());
      for (int page = 0; page <= static_cast<int>(screen.pages.size()); ++page) {
        const std::optional<int> only = page == 0 ? std::nullopt : std::optional<int>(page);
        std::ostringstream streamed;
        StreamAnsi(file, board, screen.pages.size(), only, streamed);
        ASSERT_EQ(streamed.str(), RenderAnsi(screen, only)) << testing::PrintToString(file) << " page " << page;
      }
    }
  }
}

}  // namespace
}  // namespace kv::view
