// Which doors the menu lists and how they fall on pages: the door count, deleted doors,
// 16 rows a page, short door texts, and the used door's fresh values.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

using namespace std::string_literals;

const Door kUsedAfter{"", "JOHN SMITH", 0, 14, 5, 3, 14};

Door NumberedDoor(unsigned n) {
  return Door{"DOOR " + std::to_string(n),  "CALLER " + std::to_string(n), n, static_cast<int>(n % 24), 7,
              static_cast<int>(n % 12 + 1), static_cast<int>(n % 28 + 1)};
}

bool IsDeletedDoor(unsigned n, const std::vector<unsigned>& deleted) {
  return std::find(deleted.begin(), deleted.end(), n) != deleted.end();
}

struct PageCase {
  const char* name;
  unsigned count;                 // door count C in the header
  unsigned slotsWritten;          // doors present in the file
  std::vector<unsigned> deleted;  // door numbers whose description starts "DELETED"
  unsigned used = 1;
};

class MenuPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(MenuPages, ListsEveryLiveDoorBelowTheCount) {
  REQUIRE_FAKETIME();
  const PageCase& c = GetParam();
  for (Dialect dialect : {Dialect::PCBoard, Dialect::Wildcat}) {
    Board board(dialect);
    const Config config = Config::For(dialect);
    board.WriteConfig(config);
    board.WriteCaller("JOHN SMITH");
    std::vector<Door> doors;
    for (unsigned n = 1; n <= c.slotsWritten; ++n) {
      Door door = NumberedDoor(n);
      if (IsDeletedDoor(n, c.deleted)) door.description = "DELETED " + std::to_string(n);
      doors.push_back(door);
    }
    board.WriteDatabase(Database(c.count, doors));
    RunResult run = board.Run(std::to_string(c.used));
    EXPECT_EQ(run.status, 0) << run.err;

    std::vector<MenuRow> rows;
    for (unsigned n = 1; n < c.count; ++n) {
      if (IsDeletedDoor(n, c.deleted)) continue;
      if (n > c.slotsWritten) {
        rows.push_back(EmptyRow(n));
        continue;
      }
      Door door = doors[n - 1];
      if (n == c.used) {
        door.lastUser = kUsedAfter.lastUser;
        door.popularity += 1;
        door.hour = 14, door.minute = 5, door.month = 3, door.day = 14;
      }
      rows.push_back(RowOf(n, door));
    }
    EXPECT_BYTES(MenuModel(config).Whole(rows), board.Menu()) << (dialect == Dialect::PCBoard ? "PCBoard" : "Wildcat");
    EXPECT_BYTES(NormalOut(std::max(c.count, 1u)), run.out);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPages,
    ::testing::Values(PageCase{"CountZero", 0, 1, {}}, PageCase{"CountOne", 1, 1, {}}, PageCase{"CountTwo", 2, 1, {}},
                      PageCase{"CountTwoDoorDeleted", 2, 1, {1}}, PageCase{"CountThree", 3, 2, {}, 2},
                      PageCase{"SixteenListedNoEmptyPageTwo", 17, 16, {}}, PageCase{"SeventeenListed", 18, 17, {}},
                      PageCase{"DoorCIsNotListed", 5, 6, {}}, PageCase{"UsedDoorAtOrPastTheCount", 3, 4, {}, 4},
                      PageCase{"UsedDoorDeletedStaysDeleted", 4, 3, {2}, 2},
                      PageCase{"DeletedDoorsAcrossAPageBoundary", 24, 23, {3, 16, 17, 18, 19}},
                      PageCase{"EverythingAfterAFullPageDeleted", 21, 20, {17, 18, 19, 20}},
                      PageCase{"ThreePages", 41, 40, {}},
                      // Slots past the end of the file are listed as empty rows.
                      PageCase{"CountPastTheEndOfTheFile", 6, 2, {}},
                      // Some 3,400 doors fill the pass's write buffer: the menu is written
                      // in pieces, deleted doors and page breaks on either side of one.
                      PageCase{"PastTheFirstFlush", 3601, 3600, {1, 1700, 3401, 3599}, 3500}),
    [](const ::testing::TestParamInfo<PageCase>& row) { return std::string(row.param.name); });

TEST(MenuDoors, ShortTextsAreListedWithWhatTheyHoldNotWithThePreviousDoor) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  const Config config = Config::For(Dialect::PCBoard);
  board.WriteConfig(config);
  board.WriteCaller("JOHN SMITH");
  const Door door1{"FULL DOOR", "GREG", 5, 1, 2, 3, 4};
  const Bytes fifty = Padded("FIFTY BYTES", 25) + Padded("HALF A STAMP", 22) + "\x00\x02\x03"s;
  board.WriteDatabase(Database({HeaderText(8), DoorText(door1), "A SHORT TEXT OF THIRTY BYTES..", "DELETED", "DELETE",
                                "", DoorText(NumberedDoor(6)), fifty},
                               '\xEE'));
  RunResult run = board.Run("6");
  EXPECT_EQ(run.status, 0) << run.err;
  Door door6 = NumberedDoor(6);
  door6.lastUser = "JOHN SMITH";
  door6.popularity += 1;
  door6.hour = 14, door6.minute = 5, door6.month = 3, door6.day = 14;
  // Missing positions: blanks through the last user, zero bytes from the popularity on.
  const MenuRow row2{2, "A SHORT TEXT OF THIRTY BY", Padded("TES..", 22), "0", "00:00", "00-00"};
  const MenuRow row4{4, Padded("DELETE", 25), Bytes(22, ' '), "0", "00:00", "00-00"};
  const MenuRow row7{7, Padded("FIFTY BYTES", 25), Padded("HALF A STAMP", 22), "203", "00:00", "00-00"};
  EXPECT_BYTES(MenuModel(config).Whole({RowOf(1, door1), row2, row4, EmptyRow(5), RowOf(6, door6), row7}),
               board.Menu());
}

TEST(MenuDoors, DeletionMarkerIsExactlyDeletedInCapitals) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  const Config config = Config::For(Dialect::Wildcat);
  board.WriteConfig(config);
  board.WriteCaller("JOHN SMITH");
  std::vector<Door> doors{Door{"DELETED", "", 1},  Door{"Deleted", "", 2},  Door{" DELETED", "", 3},
                          Door{"DELETEDX", "", 4}, Door{"DELETE D", "", 5}, Door{"LIVE", "", 6}};
  board.WriteDatabase(Database(7, doors));
  RunResult run = board.Run("6");
  EXPECT_EQ(run.status, 0) << run.err;
  Door used = doors[5];
  used.lastUser = "JOHN SMITH";
  used.popularity = 7;
  used.hour = 14, used.minute = 5, used.month = 3, used.day = 14;
  EXPECT_BYTES(MenuModel(config).Whole({RowOf(2, doors[1]), RowOf(3, doors[2]), RowOf(5, doors[4]), RowOf(6, used)}),
               board.Menu());
}

TEST(MenuDoors, LastUserCannotInjectMacrosOrControlBytes) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  const Config config = Config::For(Dialect::Wildcat);
  board.WriteConfig(config);
  const Bytes rawName = "JO@CLS@\x1B[2J\x7F\x01Z\x8E\xFF";
  board.tree.Write("userinfo.dat", rawName + "\r\n");
  // Door 2's stored caller holds a macro too; the description's "@" is the sysop's own.
  const Door door2{"@0E@YELLOW \x01 DOOR", "EVIL@X4F\tNAME", 3, 4, 5, 6, 7};
  const Bytes before = Database(3, {Door{"FIRST", "", 0, 0, 0, 1, 1}, door2});
  board.WriteDatabase(before);
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;

  // The database keeps the name as it came.
  const Door door1{"FIRST", rawName, 1, 14, 5, 3, 14};
  EXPECT_BYTES(WithSlot(before, 2, DoorText(door1)), board.Database());
  MenuRow row1 = RowOf(1, door1);
  MenuRow row2 = RowOf(2, door2);
  EXPECT_EQ(row1.lastUser, "JO CLS  [2J  Z\x8E\xFF      ");  // written out: the helper's blanking checked too
  EXPECT_EQ(row2.lastUser, "EVIL X4F NAME         ");
  EXPECT_BYTES(MenuModel(config).Whole({row1, row2}), board.Menu());
}

TEST(MenuDoors, DigitBytesAbove99AreShownByTheirThreeDigits) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  const Config config = Config::For(Dialect::PCBoard);
  board.WriteConfig(config);
  board.WriteCaller("JOHN SMITH");
  // popularity bytes 0, 100, 5 -> "0010005"; stamp 100, 5 -> "10005"; 12, 255 -> "12255"
  const Bytes odd = Padded("ODD BYTES", 25) + Padded("SOMEONE", 22) +
                    "\x00\x64\x05"
                    "\x64\x05\x0C\xFF"s;
  board.WriteDatabase(Database({HeaderText(3), DoorText(Door{"FIRST", "", 0, 0, 0, 1, 1}), odd}));
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  MenuRow row2{2, Padded("ODD BYTES", 25), Padded("SOMEONE", 22), "10005", "10:05", "12-55"};
  EXPECT_BYTES(MenuModel(config).Whole({RowOf(1, Door{"FIRST", "JOHN SMITH", 1, 14, 5, 3, 14}), row2}), board.Menu());
}

TEST(MenuDoors, DoorCountIsReadAsItsDigitText) {
  REQUIRE_FAKETIME();
  // Header digit bytes 1 and 100 read "01" "100": 1100 doors, not 100 * 1 + 100.
  Board board(Dialect::Wildcat);
  const Config config = Config::For(Dialect::Wildcat);
  board.WriteConfig(config);
  board.WriteCaller("JOHN SMITH");
  board.WriteDatabase(Database({"\x01\x64 HEADER"s, DoorText(Door{"ONE", "", 1, 1, 1, 1, 1})}));
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<MenuRow> rows{RowOf(1, Door{"ONE", "JOHN SMITH", 2, 14, 5, 3, 14})};
  for (unsigned n = 2; n < 1100; ++n) rows.push_back(EmptyRow(n));
  EXPECT_BYTES(MenuModel(config).Whole(rows), board.Menu());
  EXPECT_BYTES(NormalOut(1100), run.out);
}

TEST(MenuDoors, WideDoorNumberAndSixDigitPopularityFillTheirColumns) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  Config config = Config::For(Dialect::PCBoard);
  board.WriteConfig(config);
  board.WriteCaller("JOHN SMITH");
  std::vector<Door> doors;
  for (unsigned n = 1; n <= 1234; ++n) doors.push_back(Door{"DOOR", "", n % 7, 1, 1, 1, 1});
  doors[1233].popularity = 123456;
  board.WriteDatabase(Database(1235, doors));
  RunResult run = board.Run("1234");
  EXPECT_EQ(run.status, 0) << run.err;
  const Bytes menu = board.Menu();
  const Bytes row1234 =
      "@X14\xB3@X1A"
      "1234@X14\xB3@X1B"
      "DOOR                     @X14\xB3@X1CJOHN SMITH             "
      "@X14\xB3@X1D    123457@X14\xB3@X1E14:05 @X1F03-14@X14\xB3@X0F\r\n";
  EXPECT_NE(menu.find(row1234), Bytes::npos);
  const Bytes row1 =
      "@X14\xB3@X1A   1@X14\xB3@X1B"
      "DOOR";
  EXPECT_NE(menu.find(row1), Bytes::npos);
  std::vector<MenuRow> rows;
  for (unsigned n = 1; n <= 1234; ++n) {
    Door door = doors[n - 1];
    if (n == 1234) door = Door{"DOOR", "JOHN SMITH", 123457, 14, 5, 3, 14};
    rows.push_back(RowOf(n, door));
  }
  EXPECT_BYTES(MenuModel(config).Whole(rows), menu);
  EXPECT_BYTES(NormalOut(1235), run.out);
}

TEST(MenuDoors, LongMacrosMakeLongLinesThatAreNeverBroken) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  Config config = Config::For(Dialect::Wildcat);
  for (int n = 4; n <= 15; ++n)
    config.Line(n) = "@0" + Bytes(1, "0123456789ABCDEF"[n]) + "@ LONG MACRO " + std::to_string(n) + "~";
  board.WriteConfig(config);
  board.WriteCaller("JOHN SMITH");
  board.WriteDatabase(Database(3, {Door{"ONE", "", 1, 1, 1, 1, 1}, Door{"TWO", "", 2, 2, 2, 2, 2}}));
  RunResult run = board.Run("2");
  EXPECT_EQ(run.status, 0) << run.err;
  const Bytes menu = board.Menu();
  EXPECT_BYTES(MenuModel(config).Whole(
                   {RowOf(1, Door{"ONE", "", 1, 1, 1, 1, 1}), RowOf(2, Door{"TWO", "JOHN SMITH", 3, 14, 5, 3, 14})}),
               menu);
  // 2 credit lines, top, headings, separator, 2 rows, bottom.
  int lines = 0;
  for (std::size_t p = menu.find("\r\n"); p != Bytes::npos; p = menu.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 8);
}

TEST(MenuDoors, OldLongerMenuLeavesNothingBehind) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  const Config config = Config::For(Dialect::PCBoard);
  board.WriteConfig(config);
  board.WriteCaller("JOHN SMITH");
  board.WriteDatabase(Database(1, {Door{"ONE", "", 1, 1, 1, 1, 1}}));
  board.tree.Write("DOORS.BBS", Fill(100000, 'Q'));
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(MenuModel(config).Whole({}), board.Menu());
}

}  // namespace
}  // namespace bb
