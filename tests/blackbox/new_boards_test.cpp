// The ANSI, Mystic, Synchronet and WWIV menus written by the real korvanel: one written out
// byte for byte, SAUCE record included, and pages of every board against the shared model.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

const Bytes h4 = "\xC4\xC4\xC4\xC4";
const Bytes h10 = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
const Bytes h11 = h10 + "\xC4";
const Bytes h23 = h10 + h10 + "\xC4\xC4\xC4";
const Bytes h25 = h23 + "\xC4\xC4";

std::size_t Count(const Bytes& text, const Bytes& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != Bytes::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The board's colours on lines 4 to 15: distinct on every line, in its own codes.
Config ConfigFor(const Bytes& boardType) {
  Config config = Config::For(Dialect::Wildcat);
  config.Line(1) = boardType;
  for (int n = 4; n <= 15; ++n) {
    const int fg = n - 3;  // 1 to 12
    const Bytes two = {static_cast<char>('0' + fg / 10), static_cast<char>('0' + fg % 10)};
    if (boardType == "ANSI" || boardType == "WWIV") config.Line(n) = "\x1B[0;3" + std::to_string(fg % 8) + ";44m";
    if (boardType == "MYSTIC") config.Line(n) = "|" + two + "|17";
    if (boardType == "synchronet" || boardType == "SYNCHRONET") {
      config.Line(n) =
          "\x01N\x01"
          "4\x01" +
          Bytes(1, "KRGYBMCW"[fg % 8]);
    }
  }
  return config;
}

TEST(NewBoardMenu, AnsiOneDoorByteForByteWithItsSauce) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  Config config = ConfigFor("ansi");
  for (int n = 4; n <= 15; ++n) config.Line(n) = "";
  board.WriteConfig(config);
  board.WriteCaller("Jane Doe");
  board.WriteDatabase(Database(2, {Door{"TRIVIA TIME", "", 99, 0, 0, 1, 1}}));
  RunResult run = board.Run("1", "1993-12-03 09:05:20");
  EXPECT_EQ(run.status, 0) << run.err;

  const Bytes r = "\x1B[0;1;37;40m";
  const Bytes text = "\x1B[2J\x1B[H\x1B[0;1;31;40mKorvanel v2.3 - \x1B[0;1;36;40mOrvid Software" + r +
                     "\r\n"
                     "\x1B[0;36;40mCompiled 11-28-92 10:23am Orvid Software\r\n"
                     "\xDA" +
                     h4 + "\xC2" + h25 + "\xC2" + h23 + "\xC2" + h10 + "\xC2" + h11 + "\xBF" + r +
                     "\r\n"
                     "\xB3"
                     "Door\xB3"
                     "Description              \xB3Last User              \xB3Popularity\xB3Last Access\xB3" +
                     r +
                     "\r\n"
                     "\xC3" +
                     h4 + "\xC5" + h25 + "\xC5" + h23 + "\xC5" + h10 + "\xC5" + h11 + "\xB4" + r +
                     "\r\n"
                     "\xB3   1\xB3TRIVIA TIME              \xB3Jane Doe               \xB3       100\xB3"
                     "09:05 12-03\xB3" +
                     r +
                     "\r\n"
                     "\xC0" +
                     h4 + "\xC1" + h25 + "\xC1" + h23 + "\xC1" + h10 + "\xC1" + h11 + "\xD9" + r + "\r\n";
  // 0x1A, "SAUCE00", title, author and group, the run's date, the size before the 0x1A,
  // character/ANSi, 80 columns, 7 lines, no comments or flags, no font.
  const Bytes size = {static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8), '\0', '\0'};
  const Bytes sauce =
      "\x1A"
      "SAUCE00" +
      Padded("Doors", 35) + Bytes(40, ' ') + "19931203" + size + Bytes("\x01\x01\x50\x00\x07\x00", 6) + Bytes(28, '\0');
  EXPECT_EQ(sauce.size(), 129u);
  EXPECT_BYTES(text + sauce, board.Menu());
}

// WWIV shows the line that holds 0x1A, and so the SAUCE record, as text: its menu is the
// ANSI menu, byte for byte, without them.
TEST(NewBoardMenu, WwivIsTheAnsiMenuWithoutItsSauce) {
  REQUIRE_FAKETIME();
  Bytes menus[2];
  const char* types[] = {"ANSI", "wwiv"};
  for (int i = 0; i < 2; ++i) {
    Board board(Dialect::Wildcat);
    Config config = ConfigFor("ANSI");
    config.Line(1) = types[i];
    board.WriteConfig(config);
    board.WriteCaller("Jane Doe");
    board.WriteDatabase(Database(3, {Door{"TRIVIA TIME", "", 99, 0, 0, 1, 1}, Door{"CHESS", "Bob", 5, 1, 2, 3, 4}}));
    RunResult run = board.Run("1", "1993-12-03 09:05:20");
    EXPECT_EQ(run.status, 0) << run.err;
    menus[i] = board.Menu();
  }
  const std::size_t sauce = menus[0].find('\x1A');
  ASSERT_EQ(sauce, menus[0].size() - 129);
  EXPECT_BYTES(menus[0].substr(0, sauce), menus[1]);
  EXPECT_EQ(menus[1].find('\x1A'), Bytes::npos);
}

// Mystic (bbs_io.pas) and Synchronet pause by themselves at every screenful as well as at
// the page break. Their pause-off stands once, right after the screen clear: Mystic's |PO
// holds for the rest of the file, Synchronet's @POFF@ toggles and the board restores it
// when the file ends, so a second one would turn pausing back on.
TEST(NewBoardMenu, BoardsOwnPausingIsOffOnceForTheWholeFile) {
  REQUIRE_FAKETIME();
  const struct {
    const char* type;
    Bytes start;
    Bytes pauseOff;
    Bytes pageBreak;
  } cases[] = {{"MYSTIC", "|CL|PO|12|16Korvanel", "|PO", "|PA\r\n"},
               {"SYNCHRONET", "@CLS@@POFF@\x01N\x01R\x01HKorvanel", "@POFF@", "@PAUSE@\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Board board(Dialect::Wildcat);
    board.WriteConfig(ConfigFor(c.type));
    board.WriteCaller("JOHN SMITH");
    std::vector<Door> doors(40, Door{"GAME", "", 1, 1, 2, 3, 4});
    board.WriteDatabase(Database(41, doors));
    ASSERT_EQ(board.Run("2").status, 0);
    const Bytes menu = board.Menu();
    EXPECT_EQ(menu.substr(0, c.start.size()), c.start);
    EXPECT_EQ(Count(menu, c.pauseOff), 1u);
    EXPECT_EQ(Count(menu, c.pageBreak), 2u);  // three pages
  }
}

// A caller's "|" starts a pipe code on the boards that read them (Mystic's |CL clears every
// viewer's screen, WWIV's |[J as well): their menus show it as a blank. PCBoard and Wildcat
// keep the byte, and the database keeps the name as it came on every board.
TEST(NewBoardMenu, CallersPipeIsABlankWhereTheBoardReadsPipeCodes) {
  REQUIRE_FAKETIME();
  const Bytes name = "Night|CL Owl|[J|PA";
  const struct {
    Dialect dialect;
    const char* type;
    bool blank;
  } cases[] = {{Dialect::PCBoard, "PCB", false},       {Dialect::Wildcat, "WILDCAT", false},
               {Dialect::Wildcat, "ANSI", true},       {Dialect::Wildcat, "MYSTIC", true},
               {Dialect::Wildcat, "SYNCHRONET", true}, {Dialect::Wildcat, "WWIV", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Board board(c.dialect);
    Config config = ConfigFor(c.type);
    if (c.dialect == Dialect::PCBoard) config = Config::For(Dialect::PCBoard);
    config.Line(1) = c.type;
    board.WriteConfig(config);
    board.WriteCaller(name);
    board.WriteDatabase(Database(2, {Door{"TRIVIA TIME", "", 99, 0, 0, 1, 1}}));
    ASSERT_EQ(board.Run("1").status, 0);
    EXPECT_NE(board.Database().find(Padded(name, 22)), Bytes::npos);
    const Bytes shown = c.blank ? "Night CL Owl [J PA    " : Padded(name, 22);
    EXPECT_NE(board.Menu().find(shown), Bytes::npos) << board.Menu();
    Door used{"TRIVIA TIME", name, 100, 14, 5, 3, 14};
    EXPECT_BYTES(MenuModel(config).Whole({RowOf(1, used)}), board.Menu());
  }
}

// ANSI writes a background of 8 to 15 as blink: a colour line that leaves one sets the SAUCE
// record's iCE flag (bit 0 of its flags, 23 bytes from the end), so that viewers draw the
// background. A line set back to a dark background before its end does not.
TEST(NewBoardMenu, BrightBackgroundSetsTheSauceIceFlag) {
  REQUIRE_FAKETIME();
  const struct {
    const char* what;
    Bytes line12;
    char flags;
  } cases[] = {{"dark backgrounds", "\x1B[0;32;41m", '\0'},
               {"bright red background", "\x1B[0;5;32;41m", '\x01'},
               {"bright, then dark again", "\x1B[0;5;32;41m\x1B[0;32;41m", '\0'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board(Dialect::Wildcat);
    Config config = ConfigFor("ANSI");
    config.Line(12) = c.line12;
    board.WriteConfig(config);
    board.WriteCaller("JOHN SMITH");
    board.WriteDatabase(Database(2, {Door{"TRIVIA TIME", "", 99, 0, 0, 1, 1}}));
    ASSERT_EQ(board.Run("1").status, 0);
    const Bytes menu = board.Menu();
    ASSERT_GT(menu.size(), 129u);
    EXPECT_EQ(menu[menu.size() - 23], c.flags);
    EXPECT_BYTES(MenuModel(config).Whole({RowOf(1, Door{"TRIVIA TIME", "JOHN SMITH", 100, 14, 5, 3, 14})}), menu);
  }
}

// Seventeen doors: a full first page, one row on the second; the page break (or none) and
// every page's header in the board's own codes.
TEST(NewBoardMenu, PagesOfEveryBoardAsTheModelHasThem) {
  REQUIRE_FAKETIME();
  for (const char* type : {"ANSI", "MYSTIC", "synchronet", "WWIV"}) {
    Board board(Dialect::Wildcat);
    const Config config = ConfigFor(type);
    board.WriteConfig(config);
    board.WriteCaller("JOHN SMITH");
    std::vector<Door> doors;
    for (unsigned n = 1; n <= 17; ++n) {
      doors.push_back(Door{"GAME " + std::to_string(n), "CALLER " + std::to_string(n), n * 3, 1, 2, 3, 4});
    }
    board.WriteDatabase(Database(18, doors));
    RunResult run = board.Run("2");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<MenuRow> rows;
    for (unsigned n = 1; n <= 17; ++n) {
      Door door = doors[n - 1];
      if (n == 2) {
        door.lastUser = "JOHN SMITH";
        door.popularity += 1;
        door.hour = 14, door.minute = 5, door.month = 3, door.day = 14;
      }
      rows.push_back(RowOf(n, door));
    }
    EXPECT_BYTES(MenuModel(config).Whole(rows), board.Menu()) << type;
    EXPECT_BYTES(NormalOut(18), run.out) << type;
  }
}

}  // namespace
}  // namespace bb
