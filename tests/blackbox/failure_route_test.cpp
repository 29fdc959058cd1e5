// The failure route: error line, the ERROR.LOG record and the exit status, and what
// happens when the log itself cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

TEST(FailureRoute, MissingConfigurationIsCode53WithItsPathQuoted) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteCaller("JOHN SMITH");
  RunResult run = board.Run("1");

  EXPECT_EQ(run.status, 0) << run.err;
  // Written out in full: banner, first status line, error line.
  const Bytes expectedOut =
      "\r\nKorvanel v2.3\r\n(c) 2026 The Korvanel developers\r\n"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\r\n"
      "Records every door use and rewrites the doors menu\r\n"
      "Runs unattended: reads no keys, logs failures to ERROR.LOG\r\n"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\r\n"
      "  \xFE Reading User Information...\r\n"
      "  \xFE Error:  File KV\\KORVANEL.CFG not found\r\n";
  EXPECT_BYTES(expectedOut, run.out);
  const Bytes expectedLog =
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\r\n"
      "03-14-2024 14:05:09  Error in Korvanel:  53\r\n"
      "File KV\\KORVANEL.CFG not found\r\n";
  EXPECT_BYTES(expectedLog, board.Log());
  // Nothing else was created: no menu, no database, no log elsewhere.
  EXPECT_EQ(board.tree.Listing(), (std::vector<std::string>{"kv/", "kv/ERROR.LOG", "pcboard.sys"}));
}

TEST(FailureRoute, EarlierRecordsAreKeptAndTheNewOneAppended) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  const Bytes old = LogRecord(62, "Input past end of file (KV\\KORVANEL.CFG)", "01-02-2023", "03:04:05") +
                    "a line someone added by hand\r\n";
  board.tree.Write("kv/ERROR.LOG", old);
  RunResult run = board.Run("1", "2024-03-14 14:05:09");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(old + LogRecord(53, "File KV\\KORVANEL.CFG not found"), board.Log());
}

TEST(FailureRoute, MissingProgramDirectoryEndsWith255AndNoLog) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteCaller("JOHN SMITH");
  RunResult run = board.RunArgs({"1", "nope", "pcboard.sys"});

  EXPECT_EQ(run.status, 255) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine);
  Bytes expected = WithErrorLine(screen, "Path Not Found") +
                   "\r\nPath not found while writing NOPE\\ERROR.LOG to report error 76 (NOPE\\KORVANEL.CFG)\r\n";
  EXPECT_BYTES(expected, run.out);
  EXPECT_EQ(board.tree.Listing(), (std::vector<std::string>{"kv/", "pcboard.sys"}));
}

// Door number and program directory swapped, as a board's command line may have them: the
// second field is a number and the first names a directory. The run says which field is
// which, and logs it in the directory given first when that is a program directory.
TEST(FailureRoute, SwappedDoorAndDirectoryAreNamed) {
  REQUIRE_FAKETIME();
  const Bytes hint = "the first field is the door number and the second the program directory: swap them, ";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    Bytes message;
    Bytes routeFailure;  // the plain line when nothing could be logged
    bool loggedInKv;
  };
  for (const Case& c : {
           Case{"a program directory first",
                {"kv", "1", "pcboard.sys"},
                "Path Not Found (1\\KORVANEL.CFG: " + hint + "KORVANEL 1 KV PCBOARD.SYS)",
                "",
                true},
           Case{"a plain directory first",
                {"empty", "12", "pcboard.sys"},
                "Path Not Found (12\\KORVANEL.CFG: " + hint + "KORVANEL 12 EMPTY PCBOARD.SYS)",
                "\r\nPath not found while writing 12\\ERROR.LOG to report error 76 (12\\KORVANEL.CFG: " + hint +
                    "KORVANEL 12 EMPTY PCBOARD.SYS)\r\n",
                false},
           // No directory first, or no number second: nothing to tell.
           Case{"no directory first",
                {"nodir", "1", "pcboard.sys"},
                "Path Not Found",
                "\r\nPath not found while writing 1\\ERROR.LOG to report error 76 (1\\KORVANEL.CFG)\r\n",
                false},
           Case{"no number second",
                {"kv", "x1", "pcboard.sys"},
                "Path Not Found",
                "\r\nPath not found while writing X1\\ERROR.LOG to report error 76 (X1\\KORVANEL.CFG)\r\n",
                false},
       }) {
    Board board(Dialect::PCBoard);
    board.WriteConfig(Config::For(Dialect::PCBoard));
    board.WriteCaller("JOHN SMITH");
    board.tree.MakeDir("empty");
    const Bytes database = Database(2, {Door{"ONE", "", 1}});
    board.WriteDatabase(database);
    RunResult run = board.RunArgs(c.args);

    EXPECT_EQ(run.status, c.routeFailure.empty() ? 0 : 255) << c.name << run.err;
    PlainScreen screen;
    screen.Raw(Banner() + kReadingLine);
    EXPECT_BYTES(WithErrorLine(screen, c.message) + c.routeFailure, run.out) << c.name;
    EXPECT_BYTES(c.loggedInKv ? LogRecord(76, c.message) : "", board.tree.ReadIfAny("kv/ERROR.LOG")) << c.name;
    EXPECT_BYTES(database, board.Database()) << c.name;
    std::vector<std::string> listing = {"empty/", "kv/", "kv/KORVANEL.CFG", "kv/KORVANEL.DAT", "pcboard.sys"};
    if (c.loggedInKv) listing.insert(listing.begin() + 2, "kv/ERROR.LOG");
    EXPECT_EQ(board.tree.Listing(), listing) << c.name;
  }
}

TEST(FailureRoute, MissingDriveRootedProgramDirectoryEndsWith255) {
  REQUIRE_FAKETIME();
  struct stat info;
  if (::stat("/nope", &info) == 0 || ::stat("/NOPE", &info) == 0) GTEST_SKIP() << "/nope exists on this machine";
  Board board(Dialect::PCBoard);
  RunResult run = board.RunArgs({"1", "c:\\nope", "pcboard.sys"});

  EXPECT_EQ(run.status, 255) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine);
  Bytes expected =
      WithErrorLine(screen, "Path Not Found") +
      "\r\nPath not found while writing C:\\NOPE\\ERROR.LOG to report error 76 (C:\\NOPE\\KORVANEL.CFG)\r\n";
  EXPECT_BYTES(expected, run.out);
  EXPECT_EQ(::stat("/nope", &info), -1);
  EXPECT_EQ(board.tree.Listing(), (std::vector<std::string>{"kv/"}));
}

TEST(FailureRoute, ReadOnlyLogEndsWith255AndStaysAsItWas) {
  REQUIRE_FAKETIME();
  if (!CanDropPrivileges()) GTEST_SKIP() << "cannot run the binary as an unprivileged user (setpriv/nobody)";
  Board board(Dialect::PCBoard);
  board.tree.Chmod("kv", 0777);
  const Bytes old = LogRecord(53, "File KV\\KORVANEL.CFG not found", "01-02-2023", "03:04:05");
  board.tree.Write("kv/ERROR.LOG", old);
  board.tree.Chmod("kv/ERROR.LOG", 0444);
  RunResult run = board.Run("1", kDefaultTime, /*dropPrivileges=*/true);

  EXPECT_EQ(run.status, 255) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine);
  Bytes expected = WithErrorLine(screen, "File KV\\KORVANEL.CFG not found") +
                   "\r\nPath/File access error while writing KV\\ERROR.LOG to report error 53 (KV\\KORVANEL.CFG)\r\n";
  EXPECT_BYTES(expected, run.out);
  EXPECT_BYTES(old, board.Log());
}

TEST(FailureRoute, LogThatIsADirectoryEndsWith255) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.tree.MakeDir("kv/ERROR.LOG");
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 255) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine);
  Bytes expected = WithErrorLine(screen, "File KV\\KORVANEL.CFG not found") +
                   "\r\nPath/File access error while writing KV\\ERROR.LOG to report error 53 (KV\\KORVANEL.CFG)\r\n";
  EXPECT_BYTES(expected, run.out);
  EXPECT_EQ(board.tree.Listing(), (std::vector<std::string>{"kv/", "kv/ERROR.LOG/"}));
}

TEST(FailureRoute, DiskFullWhileWritingTheLogEndsWith255) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  ASSERT_EQ(::symlink("/dev/full", board.tree.Path("kv/ERROR.LOG").c_str()), 0);
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 255) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine);
  EXPECT_BYTES(WithErrorLine(screen, "File KV\\KORVANEL.CFG not found") +
                   "\r\nDisk full while writing KV\\ERROR.LOG to report error 53 (KV\\KORVANEL.CFG)\r\n",
               run.out);
}

TEST(FailureRoute, ErrorTextTooLongForTheRowStartsOnTheNext) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  const std::string dir = "node-directory-with-a-rather-long-name-for-testing";
  board.tree.MakeDir(dir);
  RunResult run = board.RunArgs({"1", "kv", dir + "/userinfo.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The bullet leaves 77 columns; the text is longer, so a line end comes first, and the
  // text itself is then written whole.
  const Bytes message = "File NODE-DIRECTORY-WITH-A-RATHER-LONG-NAME-FOR-TESTING/USERINFO.DAT not found";
  EXPECT_BYTES(Banner() + kReadingLine + "  \xFE\r\n Error:  " + message + "\r\n", run.out);
  EXPECT_BYTES(LogRecord(53, message), board.Log());
}

TEST(FailureRoute, EmptyCallerPathIsCode52) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  RunResult run = board.RunArgs({"1", "kv", ""});
  EXPECT_EQ(run.status, 0) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine);
  EXPECT_BYTES(WithErrorLine(screen, "Bad FileName or Number"), run.out);
  EXPECT_BYTES(LogRecord(52, "Bad FileName or Number"), board.Log());
}

TEST(FailureRoute, MissingWildcatCallerFileIsCode53QuotingItsPath) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  RunResult run = board.RunArgs({"1", "kv", "node1/userinfo.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The directory is missing too: that is the path that is not found.
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine);
  EXPECT_BYTES(WithErrorLine(screen, "Path Not Found"), run.out);
  EXPECT_BYTES(LogRecord(76, "Path Not Found"), board.Log());

  board.tree.MakeDir("node1");
  run = board.RunArgs({"1", "kv", "node1/userinfo.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(WithErrorLine(screen, "File NODE1/USERINFO.DAT not found"), run.out);
  EXPECT_BYTES(LogRecord(76, "Path Not Found") + LogRecord(53, "File NODE1/USERINFO.DAT not found"), board.Log());
}

}  // namespace
}  // namespace bb
