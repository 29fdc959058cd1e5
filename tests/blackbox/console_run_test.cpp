// The redirected console of whole runs, byte for byte: banner, status lines, every
// spinner character, the room rule at 80 bytes and the closing lines.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

RunResult RunWithDoors(unsigned count) {
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  board.WriteDatabase(Database(count, {Door{"ONLY", "", 1, 1, 1, 1, 1}}));
  return board.Run("1");
}

TEST(ConsoleRun, ThreeDoorsWrittenOutInFull) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  board.WriteDatabase(Database(3, {Door{"ONLY", "", 1, 1, 1, 1, 1}}));
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  // The run leaves the configuration and the caller file as they were, and adds only the menu.
  EXPECT_BYTES(Config::For(Dialect::PCBoard).Text(), board.tree.Read("kv/KORVANEL.CFG"));
  EXPECT_BYTES(PcboardSys("JOHN SMITH"), board.tree.Read("pcboard.sys"));
  EXPECT_EQ(board.tree.Listing(),
            (std::vector<std::string>{"DOORS.BBS", "kv/", "kv/KORVANEL.CFG", "kv/KORVANEL.DAT", "pcboard.sys"}));
  const Bytes rule40 = Rule(40);
  const Bytes expected =
      "\r\n"
      "Korvanel v2.3\r\n"
      "(c) 2026 The Korvanel developers\r\n" +
      rule40 +
      "\r\n"
      "Records every door use and rewrites the doors menu\r\n"
      "Runs unattended: reads no keys, logs failures to ERROR.LOG\r\n" +
      rule40 +
      "\r\n"
      "  \xFE Reading User Information...\r\n"
      "  \xFE Calculating Door Use...\r\n"
      "  \xFE UpDating DataBase...\r\n"
      "  \xFE Creating DOORS Menu for BBS...  \\|/ \r\n"
      "  \xFE Done.\r\n" +
      rule40 + "\r\n";
  EXPECT_BYTES(expected, run.out);
}

TEST(ConsoleRun, SpinnerWrapsWhenTheRowIsFull) {
  REQUIRE_FAKETIME();
  // 36 bytes of status line leave room for 44 spinner characters.
  const Bytes start = Banner() + kReadingLine + kCalculatingLine + kUpdatingLine + kMenuStatus;
  const Bytes done = "  \xFE Done.\r\n" + Rule(40) + "\r\n";
  struct Case {
    unsigned count;
    Bytes spinner;
  };
  const Bytes s44 = SpinnerChars(44);
  for (const Case& c :
       {Case{0, "\\ \r\n"}, Case{6, "\\|/-\\| \r\n"}, Case{43, SpinnerChars(43) + " \r\n"}, Case{44, s44 + "\r\n \r\n"},
        Case{45, s44 + "\r\n\\ \r\n"}, Case{50, s44 + "\r\n\\|/-\\| \r\n"},
        Case{124, s44 + "\r\n" + SpinnerChars(124).substr(44) + "\r\n \r\n"},
        Case{130, s44 + "\r\n" + SpinnerChars(124).substr(44) + "\r\n" + SpinnerChars(130).substr(124) + " \r\n"}}) {
    RunResult run = RunWithDoors(c.count);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_BYTES(start + c.spinner + done, run.out) << "door count " << c.count;
  }
}

TEST(ConsoleRun, WildcatRunShowsTheSameConsole) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  board.WriteCaller("JOHN SMITH");
  board.WriteDatabase(Database(17, std::vector<Door>(16, Door{"D", "", 1, 1, 1, 1, 1})));
  RunResult run = board.Run("3");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(NormalOut(17), run.out);
}

TEST(ConsoleRun, LeadingBlanksAndLowerCaseInTheTailChangeNothing) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  board.WriteCaller("JOHN SMITH");
  const Bytes db = Database(2, {Door{"D", "", 1, 1, 1, 1, 1}});
  board.WriteDatabase(db);
  RunResult run = board.RunArgs({"", "", "", "1", "kv", "userinfo.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(NormalOut(2), run.out);
  EXPECT_BYTES(WithSlot(db, 2, DoorText(Door{"D", "JOHN SMITH", 2, 14, 5, 3, 14})), board.Database());
}

}  // namespace
}  // namespace bb
