// init: the exact files for both boards, and what it refuses.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

TEST(Init, PcBoardCreatesTheDirectoryAndBothFiles) {
  TempDir temp;
  const std::string board = temp / "bbs/kv";  // neither directory exists yet
  Result run = RunSetup({"init", board, "--board", "pcb", "--menu", "DOORS.MNU"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "created " + board + "/KORVANEL.DAT (no doors) and " + board +
                         "/KORVANEL.CFG (PCBoard, menu DOORS.MNU)\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(board + "/KORVANEL.DAT"),
            std::string("\x1c\x00\x00\x01KORVANEL.DAT door database", 30) + std::string(26, '\0'));
  EXPECT_EQ(ReadFile(board + "/KORVANEL.CFG"),
            "PCB\r\nDOORS.MNU\r\n\r\n@X09\r\n@X0E\r\n@X0E\r\n@X0E\r\n@X0E\r\n@X0E\r\n"
            "@X0F\r\n@X0B\r\n@X0A\r\n@X0D\r\n@X0C\r\n@X0C\r\n");
}

TEST(Init, WildcatWritesItsOwnMacroFormAndTakesOptionsInAnyOrder) {
  TempDir temp;
  Result run = RunSetup({"init", "--menu=C:\\WC30\\DISP\\DOORS.BBS", temp.path(), "--board", "WILDCAT"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), HeaderSlot(1));
  EXPECT_EQ(ReadFile(temp / "KORVANEL.CFG"),
            "WILDCAT\r\nC:\\WC30\\DISP\\DOORS.BBS\r\n\r\n@09@\r\n@0E@\r\n@0E@\r\n@0E@\r\n@0E@\r\n@0E@\r\n"
            "@0F@\r\n@0B@\r\n@0A@\r\n@0D@\r\n@0C@\r\n@0C@\r\n");
}

// Existing files are found the way Korvanel finds them: letter case does not matter.
TEST(Init, RefusesAnyExistingFileUnlessForced) {
  struct Case {
    const char* existing;
    const char* refused;
  };
  for (const Case& c : {Case{"KORVANEL.DAT", "KORVANEL.DAT"}, Case{"korvanel.cfg", "KORVANEL.CFG"}}) {
    SCOPED_TRACE(c.existing);
    TempDir temp;
    WriteFile(temp / c.existing, "old contents\r\n");
    Result refused = RunSetup({"init", temp.path(), "--board", "pcb", "--menu", "DOORS.MNU"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "korvanel-setup: " + temp.path() + "/" + c.refused +
                               ": already exists (korvanel-setup init --force starts it again)\n");
    EXPECT_EQ(ReadFile(temp / c.existing), "old contents\r\n");
    EXPECT_FALSE(FileExists(temp / "KORVANEL.DAT") && std::string(c.existing) != "KORVANEL.DAT")
        << "nothing may be written before every check has passed";
  }
}

TEST(Init, ForceStartsBothFilesAgainInPlace) {
  TempDir temp;
  MakeBoard(temp.path(), {"One", "Two", "Three"});
  WriteFile(temp / "KORVANEL.CFG", std::string(2000, 'x'));  // longer than the new file
  Result run = RunSetup({"init", temp.path(), "--board", "wildcat", "--menu", "DOORS.BBS", "--force"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), HeaderSlot(1));
  EXPECT_EQ(ReadFile(temp / "KORVANEL.CFG"), WildcatConfig("DOORS.BBS"));
}

TEST(Init, UsageErrorsExitTwoAndCreateNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--menu", "M"}, "init needs --board pcb or --board wildcat"},
      {{"--board", "pcboard", "--menu", "M"}, "--board is pcb or wildcat, not \"pcboard\""},
      {{"--board", "pcb"}, "init needs --menu PATH, the doors-menu file the board shows"},
      {{"--board", "pcb", "--menu="}, "init needs --menu PATH, the doors-menu file the board shows"},
      {{"--board", "pcb", "--menu", "A\nB"}, "the --menu path holds a line end, an end-of-file mark or a NUL byte"},
      {{"--board", "pcb", "--menu", "M", "extra"}, "init takes 1 argument, not 2"},
      {{"--board", "pcb", "--menu", "M", "--csv"}, "init has no option --csv"},
      {{"--board", "pcb", "--menu"}, "--menu needs a value"},
  };
  for (const Case& c : cases) {
    TempDir temp;
    std::vector<std::string> args = {"init", temp / "kv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result run = RunSetup(args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "korvanel-setup: " + c.message +
                           "\nusage: korvanel-setup init DIR --board pcb|wildcat --menu PATH [--force]\n");
    EXPECT_FALSE(FileExists(temp / "kv"));
  }
}

}  // namespace
}  // namespace kvtest
