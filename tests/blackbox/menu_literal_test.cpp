// Whole menu files for both dialects, written out byte for byte without the layout
// helpers, so a fault shared by the program and the helpers still shows.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

using namespace std::string_literals;

const Bytes h4 = "\xC4\xC4\xC4\xC4";
const Bytes h10 = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
const Bytes h11 = h10 + "\xC4";
const Bytes h23 = h10 + h10 + "\xC4\xC4\xC4";
const Bytes h25 = h23 + "\xC4\xC4";

TEST(MenuLiteral, PcboardTwoDoors) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  board.WriteDatabase(
      Database(3, {Door{"LOST CAVERNS", "GREG", 0, 9, 5, 12, 3}, Door{"SPACE TRADER", "SOMEONE", 124, 1, 2, 3, 4}}));
  board.tree.Write("DOORS.BBS", Fill(5000, 'x'));
  RunResult run = board.Run("2");
  EXPECT_EQ(run.status, 0) << run.err;

  const Bytes expected =
      "@CLS@@POFF@@X0CKorvanel v2.3 - @X0BOrvid Software@X0F\r\n"
      "@POFF@@X03Compiled 11-28-92 10:23am Orvid Software\r\n"
      "@X14\xDA" +
      h4 + "\xC2" + h25 + "\xC2" + h23 + "\xC2" + h10 + "\xC2" + h11 +
      "\xBF@X0F\r\n"
      "@X14\xB3@X15Door@X14\xB3@X16Description              @X14\xB3@X17Last User              "
      "@X14\xB3@X18Popularity@X14\xB3@X19Last Access@X14\xB3@X0F\r\n"
      "@X14\xC3" +
      h4 + "\xC5" + h25 + "\xC5" + h23 + "\xC5" + h10 + "\xC5" + h11 +
      "\xB4@X0F\r\n"
      "@X14\xB3@X1A   1@X14\xB3@X1BLOST CAVERNS             @X14\xB3@X1CGREG                   "
      "@X14\xB3@X1D         0@X14\xB3@X1E09:05 @X1F12-03@X14\xB3@X0F\r\n"
      "@X14\xB3@X1A   2@X14\xB3@X1BSPACE TRADER             @X14\xB3@X1CJOHN SMITH             "
      "@X14\xB3@X1D       125@X14\xB3@X1E14:05 @X1F03-14@X14\xB3@X0F\r\n"
      "@X14\xC0" +
      h4 + "\xC1" + h25 + "\xC1" + h23 + "\xC1" + h10 + "\xC1" + h11 + "\xD9@X0F\r\n";
  EXPECT_BYTES(expected, board.Menu());
}

TEST(MenuLiteral, WildcatOneDoorWithEmptyColourLines) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  Config config = Config::For(Dialect::Wildcat);
  for (int n = 4; n <= 15; ++n) config.Line(n) = "";
  board.WriteConfig(config);
  board.WriteCaller("Jane Doe");
  board.WriteDatabase(Database(2, {Door{"TRIVIA TIME", "", 99, 0, 0, 1, 1}}));
  RunResult run = board.Run("1", "1993-12-03 09:05:20");
  EXPECT_EQ(run.status, 0) << run.err;

  const Bytes expected =
      "@CLS@@NOPAUSE@@0C@Korvanel v2.3 - @0B@ORVID SOFTWARE@0F@\r\n"
      "@NOPAUSE@@03@Compiled 11-28-92 10.23am Orvid Software\r\n"
      "\xDA" +
      h4 + "\xC2" + h25 + "\xC2" + h23 + "\xC2" + h10 + "\xC2" + h11 +
      "\xBF@0F@\r\n"
      "\xB3"
      "Door\xB3"
      "Description              \xB3Last User              \xB3Popularity\xB3Last Access\xB3@0F@\r\n"
      "\xC3" +
      h4 + "\xC5" + h25 + "\xC5" + h23 + "\xC5" + h10 + "\xC5" + h11 +
      "\xB4@0F@\r\n"
      "\xB3   1\xB3TRIVIA TIME              \xB3Jane Doe               \xB3       100\xB3"
      "09:05 12-03\xB3@0F@\r\n"
      "\xC0" +
      h4 + "\xC1" + h25 + "\xC1" + h23 + "\xC1" + h10 + "\xC1" + h11 + "\xD9@0F@\r\n";
  EXPECT_BYTES(expected, board.Menu());

  // Every table line is 79 screen characters before the reset macro.
  Bytes menu = board.Menu();
  std::size_t start = menu.find("\r\n", menu.find("\r\n") + 2) + 2;  // past the credit lines
  int tableLines = 0;
  while (start < menu.size()) {
    std::size_t end = menu.find("\r\n", start);
    ASSERT_NE(end, Bytes::npos);
    Bytes line = menu.substr(start, end - start);
    ASSERT_GE(line.size(), 4u);
    EXPECT_EQ(line.substr(line.size() - 4), "@0F@");
    EXPECT_EQ(line.size() - 4, 79u) << Escaped(line);
    ++tableLines;
    start = end + 2;
  }
  EXPECT_EQ(tableLines, 5);
}

TEST(MenuLiteral, PageBreakLineOnlyBeforeAPageThatHoldsADoor) {
  REQUIRE_FAKETIME();
  const Bytes pcbCredits =
      "@POFF@@X0CKorvanel v2.3 - @X0BOrvid Software@X0F\r\n"
      "@POFF@@X03Compiled 11-28-92 10:23am Orvid Software\r\n";
  const Bytes wcCredits =
      "@NOPAUSE@@0C@Korvanel v2.3 - @0B@ORVID SOFTWARE@0F@\r\n"
      "@NOPAUSE@@03@Compiled 11-28-92 10.23am Orvid Software\r\n";
  for (Dialect dialect : {Dialect::PCBoard, Dialect::Wildcat}) {
    const Bytes bottom =
        dialect == Dialect::PCBoard
            ? "@X14\xC0" + h4 + "\xC1" + h25 + "\xC1" + h23 + "\xC1" + h10 + "\xC1" + h11 + "\xD9@X0F\r\n"
            : "@14@\xC0" + h4 + "\xC1" + h25 + "\xC1" + h23 + "\xC1" + h10 + "\xC1" + h11 + "\xD9@0F@\r\n";
    const Bytes brk = dialect == Dialect::PCBoard ? "@MORE@\r\n" : "@PAUSE@\r\n";
    const Bytes credits = dialect == Dialect::PCBoard ? pcbCredits : wcCredits;
    // 16 listed doors fill one page: it ends the file, with no page break and no empty page.
    // 17: the page break, then a second page with the one door.
    for (unsigned listed : {16u, 17u}) {
      Board board(dialect);
      board.WriteConfig(Config::For(dialect));
      board.WriteCaller("JOHN SMITH");
      std::vector<Door> doors(listed, Door{"SAME", "", 1, 1, 1, 1, 1});
      board.WriteDatabase(Database(listed + 1, doors));
      RunResult run = board.Run("1");
      EXPECT_EQ(run.status, 0) << run.err;
      const Bytes menu = board.Menu();
      EXPECT_EQ(menu.substr(0, 5), "@CLS@");
      EXPECT_EQ(menu.find("@CLS@", 1), Bytes::npos);
      const std::size_t at = menu.find(bottom + brk + credits);
      if (listed == 16) {
        EXPECT_EQ(at, Bytes::npos);
        EXPECT_EQ(menu.find(brk), Bytes::npos);
        EXPECT_EQ(menu.substr(menu.size() - bottom.size()), bottom);
        continue;
      }
      ASSERT_NE(at, Bytes::npos);
      // The second page: credits, top, headings, separator, one row, bottom; nothing after.
      const Bytes rest = menu.substr(at + bottom.size() + brk.size());
      int lines = 0;
      for (std::size_t p = rest.find("\r\n"); p != Bytes::npos; p = rest.find("\r\n", p + 2)) ++lines;
      EXPECT_EQ(lines, 7);
      EXPECT_EQ(rest.substr(rest.size() - bottom.size()), bottom);
      EXPECT_EQ(menu.find(brk, at + bottom.size() + brk.size()), Bytes::npos);
    }
  }
}

}  // namespace
}  // namespace bb
