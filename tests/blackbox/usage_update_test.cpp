// One use of one door: last user, popularity plus one and the access stamp, written back
// into that door's slot and nowhere else.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

using namespace std::string_literals;

TEST(UsageUpdate, FirstUseOfADoorWrittenOutInFull) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  const Bytes header =
      "\x00\x03"
      "SETUP 1.0"s;
  const Bytes door1 = "ADVENTURE QUEST          " + Bytes(22, ' ') +
                      "\x00\x00\x00"
                      "\x00\x00\x01\x01"s;
  const Bytes door2 =
      "SPACE TRADER             "
      "OLD CALLER            "
      "\x00\x01\x18"
      "\x09\x05\x0C\x03"s;
  const Bytes before = SlotBytes(header, '\xEE') + SlotBytes(door1) + SlotBytes(door2);
  board.WriteDatabase(before);

  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  const Bytes expectedSlot2 =
      "\x36\x00"
      "ADVENTURE QUEST          "
      "JOHN SMITH            "
      "\x00\x00\x01"
      "\x0E\x05\x03\x0E"s;
  EXPECT_BYTES(SlotBytes(header, '\xEE') + expectedSlot2 + SlotBytes(door2), board.Database());
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG"));
}

struct CountCase {
  unsigned before;
  unsigned after;
};

class PopularityCarries : public ::testing::TestWithParam<CountCase> {};

TEST_P(PopularityCarries, AddOneAcrossDigitBytes) {
  REQUIRE_FAKETIME();
  for (Dialect dialect : {Dialect::PCBoard, Dialect::Wildcat}) {
    Board board(dialect);
    board.WriteConfig(Config::For(dialect));
    board.WriteCaller("JANE DOE");
    Door door{"TRIVIA", "SOMEONE ELSE", GetParam().before, 23, 59, 12, 31};
    const Bytes before = Database(3, {Door{"FIRST", "", 5, 1, 1, 1, 1}, door});
    board.WriteDatabase(before);
    RunResult run = board.Run("2");
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    door.lastUser = "JANE DOE";
    door.popularity = GetParam().after;
    door.hour = 14, door.minute = 5, door.month = 3, door.day = 14;
    EXPECT_BYTES(WithSlot(before, 3, DoorText(door)), board.Database());
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, PopularityCarries,
                         ::testing::Values(CountCase{0, 1}, CountCase{199, 200}, CountCase{9999, 10000},
                                           CountCase{989999, 990000}, CountCase{999998, 999999}),
                         [](const ::testing::TestParamInfo<CountCase>& row) {
                           return "From" + std::to_string(row.param.before);
                         });

TEST(UsageUpdate, FullPopularityIsCode5AndTheRecordStays) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  const Bytes before = Database(2, {Door{"FAVOURITE", "LAST ONE", 999999, 8, 9, 10, 11}});
  board.WriteDatabase(before);
  board.tree.Write("DOORS.BBS", "old menu\r\n");
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine + kCalculatingLine);
  const Bytes message =
      "Illegal function call (KV\\KORVANEL.DAT: door 1 has been used 999999 times, the most its record holds: "
      "korvanel-setup reset starts it again)";
  EXPECT_BYTES(WithErrorLine(screen, message), run.out);
  EXPECT_BYTES(LogRecord(5, message), board.Log());
  EXPECT_BYTES(before, board.Database());
  EXPECT_BYTES("old menu\r\n", board.Menu());
}

struct ClockCase {
  const char* name;
  const char* frozen;
  int hour, minute, month, day;
};

class AccessStamp : public ::testing::TestWithParam<ClockCase> {};

TEST_P(AccessStamp, TakesTheTimeToTheNearestSecond) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  board.WriteCaller("JOHN SMITH");
  Door door{"CLOCK DOOR", "", 0, 0, 0, 1, 1};
  const Bytes before = Database(2, {door});
  board.WriteDatabase(before);
  RunResult run = board.Run("1", GetParam().frozen);
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  door.lastUser = "JOHN SMITH";
  door.popularity = 1;
  door.hour = GetParam().hour, door.minute = GetParam().minute;
  door.month = GetParam().month, door.day = GetParam().day;
  EXPECT_BYTES(WithSlot(before, 2, DoorText(door)), board.Database());
}

INSTANTIATE_TEST_SUITE_P(Clocks, AccessStamp,
                         ::testing::Values(ClockCase{"Morning1993", "1993-12-03 09:05:20", 9, 5, 12, 3},
                                           ClockCase{"LeapDayMidnight", "2024-02-29 00:00:00", 0, 0, 2, 29},
                                           ClockCase{"BelowHalfSecond", "2024-03-14 14:05:29.49", 14, 5, 3, 14},
                                           ClockCase{"HalfSecondCarriesMinute", "2024-03-14 14:05:59.5", 14, 6, 3, 14},
                                           ClockCase{"CarryIntoTheHour", "2024-03-14 10:59:59.7", 11, 0, 3, 14},
                                           // The last half second of the day stays on that day.
                                           ClockCase{"LastHalfSecondOfTheYear", "2024-12-31 23:59:59.6", 23, 59, 12,
                                                     31}),
                         [](const ::testing::TestParamInfo<ClockCase>& row) { return std::string(row.param.name); });

TEST(UsageUpdate, LogClockIsRoundedToTheNearestSecond) {
  REQUIRE_FAKETIME();
  struct Case {
    const char* frozen;
    const char* date;
    const char* clock;
  };
  for (Case c : {Case{"2024-03-14 10:59:59.7", "03-14-2024", "11:00:00"},
                 Case{"2024-03-14 10:59:59.4", "03-14-2024", "10:59:59"},
                 Case{"2024-12-31 23:59:59.6", "12-31-2024", "23:59:59"},
                 Case{"1999-01-02 03:04:05", "01-02-1999", "03:04:05"}}) {
    Board board(Dialect::PCBoard);  // no configuration: code 53
    RunResult run = board.Run("1", c.frozen);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_BYTES(LogRecord(53, "File KV\\KORVANEL.CFG not found", c.date, c.clock), board.Log()) << c.frozen;
  }
}

TEST(UsageUpdate, StampAndLogUseTheLocalClock) {
  REQUIRE_FAKETIME();
  // Three hours east of UTC, 01:30 on the 15th is 22:30 on the 14th in UTC.
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  Bytes db = Database(2, {Door{"ONE", "", 1, 1, 1, 1, 1}, Door{"TWO", "", 2, 2, 2, 2, 2}});
  db[2 * 56] = 55;  // door C's slot fails the menu pass, so the log shows the clock too
  board.WriteDatabase(db);
  RunOptions options;
  options.cwd = board.tree.Root();
  options.frozenTime = "2024-03-15 01:30:00";
  options.tz = "XYZ-3";
  RunResult run = RunKorvanel({"1", "kv", "pcboard.sys"}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(WithSlot(db, 2, DoorText(Door{"ONE", "JOHN SMITH", 2, 1, 30, 3, 15})), board.Database());
  EXPECT_BYTES(LogRecord(59, "Bad record length (DOORS.BBS)", "03-15-2024", "01:30:00"), board.Log());
}

TEST(UsageUpdate, ShortDoorTextsAreWrittenBackWhole) {
  REQUIRE_FAKETIME();
  // A 50-byte text (it reaches the popularity) is written back as 54 bytes.
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  const Bytes text50 = Padded("SHORT ONE", 25) + Padded("X", 22) + "\x00\x02\x03"s;
  const Bytes before = Database({HeaderText(2), text50}, '\xEE');
  board.WriteDatabase(before);
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_BYTES(WithSlot(before, 2, DoorText(Door{"SHORT ONE", "JOHN SMITH", 204, 14, 5, 3, 14})), board.Database());
}

TEST(UsageUpdate, DoorTextsThatDoNotReachThePopularityAreCode5) {
  REQUIRE_FAKETIME();
  struct Case {
    const char* name;
    Bytes db;
    std::string door;
    Bytes cause;  // after the file, in the message
  };
  const Bytes text49 = Padded("SHORT ONE", 25) + Padded("X", 22) + "\x00\x02"s;
  const Bytes cutShort = "'s record is missing or cut short: korvanel-setup check names the fault";
  for (const Case& c :
       {Case{"49 bytes", Database({HeaderText(2), text49}), "1", "door 1" + cutShort},
        Case{"past the end", Database(4, {Door{"A", "", 1}, Door{"B", "", 2}, Door{"C", "", 3}}), "250",
             "no door 250: the doors are 1 to 3"},
        Case{"past the only door", Database(2, {Door{"A", "", 1}}), "2", "no door 2: the only door is 1"},
        Case{"no doors yet", Database(1, {}), "1",
             "no door 1: the database holds no doors yet (korvanel-setup add makes one)"},
        Case{"header alone", Database({HeaderText(2)}), "1", "door 1" + cutShort},
        Case{"empty slot", Database({HeaderText(3), Padded("A", 54), ""}), "2", "door 2" + cutShort}}) {
    Board board(Dialect::PCBoard);
    board.WriteConfig(Config::For(Dialect::PCBoard));
    board.WriteCaller("JOHN SMITH");
    board.WriteDatabase(c.db);
    RunResult run = board.Run(c.door);
    EXPECT_EQ(run.status, 0) << c.name << run.err;
    PlainScreen screen;
    screen.Raw(Banner() + kReadingLine + kCalculatingLine);
    const Bytes message = "Illegal function call (KV\\KORVANEL.DAT: " + c.cause + ")";
    EXPECT_BYTES(WithErrorLine(screen, message), run.out) << c.name;
    EXPECT_BYTES(LogRecord(5, message), board.Log()) << c.name;
    EXPECT_BYTES(c.db, board.Database()) << c.name;
  }
}

TEST(UsageUpdate, LengthWordAbove54IsCode59) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  Bytes before = Database(3, {Door{"A", "", 1}, Door{"B", "", 2}});
  before[56] = 55;  // door 1's length word
  board.WriteDatabase(before);
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine + kCalculatingLine);
  EXPECT_BYTES(WithErrorLine(screen, "Bad record length (KV\\KORVANEL.DAT)"), run.out);
  EXPECT_BYTES(LogRecord(59, "Bad record length (KV\\KORVANEL.DAT)"), board.Log());
  EXPECT_BYTES(before, board.Database());
}

}  // namespace
}  // namespace bb

namespace bb {
namespace {

TEST(UsageUpdateFile, SlotCutShortByTheEndOfTheFileIsCompletedByTheWrite) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  // Door 1's length word says 54, but the file ends after 50 of its bytes.
  const Bytes before =
      SlotBytes(HeaderText(2)) + Word(54) + Padded("CUT SHORT", 25) + Padded("X", 22) + "\x00\x01\x02"s;
  ASSERT_EQ(before.size(), 108u);
  board.WriteDatabase(before);
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_BYTES(SlotBytes(HeaderText(2)) + SlotBytes(DoorText(Door{"CUT SHORT", "JOHN SMITH", 103, 14, 5, 3, 14})),
               board.Database());
}

TEST(UsageUpdateFile, DoorNumberFarBeyondAnySlotIsRefused) {
  REQUIRE_FAKETIME();
  // Its byte offset does not fit in 32 bits: code 63 (or the overflow code 6), nothing written.
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  const Bytes before = Database(2, {Door{"ONE", "", 1, 1, 1, 1, 1}});
  board.WriteDatabase(before);
  RunResult run = board.Run("1E10");
  EXPECT_EQ(run.status, 0) << run.err;
  const Bytes log = board.Log();
  const Bytes record63 = LogRecord(63, "Bad record number (KV\\KORVANEL.DAT: no door 10000000000: the only door is 1)");
  const bool is63 = log == record63;
  const bool is6 = log.find("  Error in Korvanel:  6\r\n") != Bytes::npos;
  EXPECT_TRUE(is63 || is6) << Escaped(log);
  EXPECT_BYTES(before, board.Database());
}

TEST(UsageUpdateFile, LargestSlotThatFitsIsPastTheEndNotRefused) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  const Bytes before = Database(2, {Door{"ONE", "", 1, 1, 1, 1, 1}});
  board.WriteDatabase(before);
  RunResult run = board.Run("70000000");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(LogRecord(5, "Illegal function call (KV\\KORVANEL.DAT: no door 70000000: the only door is 1)"),
               board.Log());
  EXPECT_BYTES(before, board.Database());
}

}  // namespace
}  // namespace bb
