// The ANSI, Mystic and Synchronet menus written by the real korvanel: one written out byte
// for byte, SAUCE record included, and pages of every board against the shared model.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

const Bytes h4 = "\xC4\xC4\xC4\xC4";
const Bytes h10 = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
const Bytes h11 = h10 + "\xC4";
const Bytes h23 = h10 + h10 + "\xC4\xC4\xC4";
const Bytes h25 = h23 + "\xC4\xC4";

// The board's colours on lines 4 to 15: distinct on every line, in its own codes.
Config ConfigFor(const Bytes& boardType) {
  Config config = Config::For(Dialect::Wildcat);
  config.Line(1) = boardType;
  for (int n = 4; n <= 15; ++n) {
    const int fg = n - 3;  // 1 to 12
    const Bytes two = {static_cast<char>('0' + fg / 10), static_cast<char>('0' + fg % 10)};
    if (boardType == "ANSI") config.Line(n) = "\x1B[0;3" + std::to_string(fg % 8) + ";44m";
    if (boardType == "MYSTIC") config.Line(n) = "|" + two + "|17";
    if (boardType == "synchronet") config.Line(n) = "\x01N\x01" "4\x01" + Bytes(1, "KRGYBMCW"[fg % 8]);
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
  const Bytes text =
      "\x1B[2J\x1B[H\x1B[0;1;31;40mKorvanel v2.3 - \x1B[0;1;36;40mOrvid Software" + r + "\r\n"
      "\x1B[0;36;40mCompiled 11-28-92 10:23am Orvid Software\r\n"
      "\xDA" + h4 + "\xC2" + h25 + "\xC2" + h23 + "\xC2" + h10 + "\xC2" + h11 + "\xBF" + r + "\r\n"
      "\xB3" "Door\xB3" "Description              \xB3Last User              \xB3Popularity\xB3Last Access\xB3" + r +
      "\r\n"
      "\xC3" + h4 + "\xC5" + h25 + "\xC5" + h23 + "\xC5" + h10 + "\xC5" + h11 + "\xB4" + r + "\r\n"
      "\xB3   1\xB3TRIVIA TIME              \xB3Jane Doe               \xB3       100\xB3" "09:05 12-03\xB3" + r +
      "\r\n"
      "\xC0" + h4 + "\xC1" + h25 + "\xC1" + h23 + "\xC1" + h10 + "\xC1" + h11 + "\xD9" + r + "\r\n";
  // 0x1A, "SAUCE00", title, author and group, the run's date, the size before the 0x1A,
  // character/ANSi, 80 columns, 7 lines, no comments or flags, no font.
  const Bytes size = {static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8), '\0', '\0'};
  const Bytes sauce = "\x1A" "SAUCE00" + Padded("Doors", 35) + Bytes(40, ' ') + "19931203" + size +
                      Bytes("\x01\x01\x50\x00\x07\x00", 6) + Bytes(28, '\0');
  EXPECT_EQ(sauce.size(), 129u);
  EXPECT_BYTES(text + sauce, board.Menu());
}

// Seventeen doors: a full first page, one row on the second; the page break (or none) and
// every page's header in the board's own codes.
TEST(NewBoardMenu, PagesOfEveryBoardAsTheModelHasThem) {
  REQUIRE_FAKETIME();
  for (const char* type : {"ANSI", "MYSTIC", "synchronet"}) {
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
