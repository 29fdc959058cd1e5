// Failures of the menu pass: where the error line lands on the console, what the log
// says, and what the menu file and the database hold afterwards. The new menu is written
// aside, so a failed pass leaves the old one whole and no temporary file behind.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

using namespace std::string_literals;

Door Used(Door door) {
  door.lastUser = "JOHN SMITH";
  door.popularity += 1;
  door.hour = 14, door.minute = 5, door.month = 3, door.day = 14;
  return door;
}

const Door kOne{"ONE", "", 1, 1, 1, 1, 1};
const Door kTwo{"TWO", "", 2, 2, 2, 2, 2};
const Door kThree{"THREE", "", 3, 3, 3, 3, 3};

class MenuFailure : public ::testing::Test {
 protected:
  MenuFailure() {
    board.WriteConfig(config);
    board.WriteCaller("JOHN SMITH");
  }
  void WriteOldMenu() { board.tree.Write("DOORS.BBS", kOldMenu); }
  void ExpectOldMenuKept() {
    EXPECT_BYTES(kOldMenu, board.Menu());
    EXPECT_FALSE(board.tree.Exists("DOORS.BBS.KVTMP"));
  }

  const Bytes kOldMenu = "the old menu\r\n";
  Board board{Dialect::PCBoard};
  Config config = Config::For(Dialect::PCBoard);
};

TEST_F(MenuFailure, BadLengthWordInSlotCKeepsTheOldMenu) {
  REQUIRE_FAKETIME();
  Bytes db = Database({HeaderText(3), DoorText(kOne), DoorText(kTwo), DoorText(kThree)});
  db[3 * 56] = 55;  // slot 4: door C
  board.WriteDatabase(db);
  WriteOldMenu();
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectOldMenuKept();
  // Three ticks, then the error line fills the row to exactly 80 bytes.
  const Bytes expectedTail =
      "  \xFE Creating DOORS Menu for BBS...  \\|/  \xFE Error:  Bad record length (DOORS.BBS)\r\n";
  const Bytes out = run.out;
  ASSERT_GE(out.size(), expectedTail.size());
  EXPECT_BYTES(Banner() + kReadingLine + kCalculatingLine + kUpdatingLine + expectedTail, out);
  EXPECT_BYTES(LogRecord(59, "Bad record length (DOORS.BBS)"), board.Log());
  EXPECT_BYTES(WithSlot(db, 2, DoorText(Used(kOne))), board.Database());
}

TEST_F(MenuFailure, BadLengthWordMidPassKeepsTheOldMenuAndWrapsTheErrorText) {
  REQUIRE_FAKETIME();
  Bytes db = Database({HeaderText(6), DoorText(kOne), DoorText(kTwo), DoorText(kThree), DoorText(kOne)});
  db[4 * 56] = '\xFF';  // door 4: length word 255
  board.WriteDatabase(db);
  WriteOldMenu();
  RunResult run = board.Run("2");
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectOldMenuKept();
  // 36 + 4 spinner bytes + 3 of the bullet leave 37 columns, one short of the error text.
  EXPECT_BYTES(Banner() + kReadingLine + kCalculatingLine + kUpdatingLine +
                   "  \xFE Creating DOORS Menu for BBS...  \\|/-  \xFE\r\n Error:  Bad record length (DOORS.BBS)\r\n",
               run.out);
  EXPECT_BYTES(LogRecord(59, "Bad record length (DOORS.BBS)"), board.Log());
}

// Thousands of doors fill the pass's write buffer, so part of the new menu is already
// written when a bad slot turns up: the old menu still stays whole.
TEST_F(MenuFailure, BadLengthWordAfterTheFirstFlushKeepsTheOldMenu) {
  REQUIRE_FAKETIME();
  std::vector<Door> doors;
  for (unsigned n = 1; n <= 3600; ++n)
    doors.push_back(Door{"DOOR " + std::to_string(n), "CALLER", n % 1000, 1, 1, 1, 1});
  Bytes db = Database(3601, doors);
  db[3550 * 56] = '\xFF';  // door 3550: length word 255
  board.WriteDatabase(db);
  WriteOldMenu();
  RunResult run = board.Run("2");
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectOldMenuKept();
  EXPECT_BYTES(ErrorOut(Stage::kMenu, "Bad record length (DOORS.BBS)", 3550), run.out);
  EXPECT_BYTES(LogRecord(59, "Bad record length (DOORS.BBS)"), board.Log());
  Door used = Used(doors[1]);
  EXPECT_BYTES(WithSlot(db, 3, DoorText(used)), board.Database());
}

TEST_F(MenuFailure, EmptyLineTwoIsCode52BeforeTheFirstTick) {
  REQUIRE_FAKETIME();
  config.Line(2) = "";
  board.WriteConfig(config);
  const Bytes db = Database(2, {kOne});
  board.WriteDatabase(db);
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(Banner() + kReadingLine + kCalculatingLine + kUpdatingLine +
                   "  \xFE Creating DOORS Menu for BBS...    \xFE Error:  Bad FileName or Number\r\n",
               run.out);
  EXPECT_BYTES(LogRecord(52, "Bad FileName or Number"), board.Log());
  EXPECT_BYTES(WithSlot(db, 2, DoorText(Used(kOne))), board.Database());
  EXPECT_EQ(board.tree.Listing(),
            (std::vector<std::string>{"kv/", "kv/ERROR.LOG", "kv/KORVANEL.CFG", "kv/KORVANEL.DAT", "pcboard.sys"}));
}

// (Line 2 naming the database or another file of the run: the hardening suite's
// MenuNamesAnotherFile table.)

TEST_F(MenuFailure, MissingMenuDirectoryIsCode76) {
  REQUIRE_FAKETIME();
  config.Line(2) = "NOMENU\\DOORS.BBS";
  board.WriteConfig(config);
  board.WriteDatabase(Database(2, {kOne}));
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(WithErrorLine(UpToMenuStatus(), "Path Not Found"), run.out);
  EXPECT_BYTES(LogRecord(76, "Path Not Found"), board.Log());
}

TEST_F(MenuFailure, HeaderFaultsLeaveTheOldMenuUntouched) {
  REQUIRE_FAKETIME();
  struct Case {
    const char* name;
    Bytes header;  // the whole first slot
    int code;
    Bytes message;
  };
  Bytes badWord = SlotBytes(HeaderText(2));
  badWord[0] = 55;
  for (const Case& c : {Case{"one-byte header", SlotBytes("\x02"), 5, "Illegal function call (KV\\KORVANEL.DAT)"},
                        Case{"empty header", SlotBytes(""), 5, "Illegal function call (KV\\KORVANEL.DAT)"},
                        Case{"length word 55", badWord, 59, "Bad record length (KV\\KORVANEL.DAT)"}}) {
    Board wildcat(Dialect::Wildcat);
    wildcat.WriteConfig(Config::For(Dialect::Wildcat));
    wildcat.WriteCaller("JOHN SMITH");
    const Bytes db = c.header + SlotBytes(DoorText(kOne));
    wildcat.WriteDatabase(db);
    wildcat.tree.Write("DOORS.BBS", "the old menu\r\n");
    RunResult run = wildcat.Run("1");
    EXPECT_EQ(run.status, 0) << c.name << run.err;
    EXPECT_BYTES(WithErrorLine(UpToMenuStatus(), c.message), run.out) << c.name;
    EXPECT_BYTES(LogRecord(c.code, c.message), wildcat.Log()) << c.name;
    EXPECT_BYTES("the old menu\r\n", wildcat.Menu()) << c.name;
    EXPECT_BYTES(WithSlot(db, 2, DoorText(Used(kOne))), wildcat.Database()) << c.name;
  }
}

TEST_F(MenuFailure, PopularityTooWideIsCode5AndKeepsTheOldMenu) {
  REQUIRE_FAKETIME();
  const Bytes wide = Padded("TOO POPULAR", 25) + Padded("SOMEONE", 22) +
                     "\x64\x00\x00"
                     "\x01\x02\x03\x04"s;
  board.WriteDatabase(Database({HeaderText(4), DoorText(kOne), wide, DoorText(kThree)}));
  WriteOldMenu();
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectOldMenuKept();
  EXPECT_BYTES(Banner() + kReadingLine + kCalculatingLine + kUpdatingLine +
                   "  \xFE Creating DOORS Menu for BBS...  \\|  \xFE\r\n Error:  Illegal function call (DOORS.BBS)\r\n",
               run.out);
  EXPECT_BYTES(LogRecord(5, "Illegal function call (DOORS.BBS)"), board.Log());
}

TEST_F(MenuFailure, DoorNumberTooWideIsCode5AndKeepsTheOldMenu) {
  REQUIRE_FAKETIME();
  // Header digit bytes 100 and 1 give the count 10001, so door 10000 would be listed.
  board.WriteDatabase(Database({"\x64\x01"s, DoorText(kOne)}));
  WriteOldMenu();
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectOldMenuKept();
  PlainScreen screen = UpToMenuStatus();
  for (char c : SpinnerChars(10000)) screen.Write(Bytes(1, c));
  EXPECT_BYTES(WithErrorLine(screen, "Illegal function call (DOORS.BBS)"), run.out);
  EXPECT_BYTES(LogRecord(5, "Illegal function call (DOORS.BBS)"), board.Log());
}

}  // namespace
}  // namespace bb
