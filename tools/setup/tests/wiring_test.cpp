// korvanel-setup wiring: what it refuses, and how it writes the directory it is given. The
// wiring text itself is checked against examples/wiring (readme.WiringExamplesAreTheToolsOutput)
// and run as each board runs it (the boards.* tests).

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"
#include "support/program_run.h"

namespace kvtest {
namespace {

TEST(Wiring, RefusesWhatNoBoardCouldRun) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
    bool linuxOnly = false;  // a Linux directory given to the Windows program is a Windows one
  };
  const std::vector<Case> cases = {
      {{"wiring", "/srv/bbs/kv", "3"},
       2,
       "wiring needs --for BOARD (enigma, synchronet, mystic, wwiv, talisman, pcboard, wildcat)"},
      {{"wiring", "/srv/bbs/kv", "3", "--for", "amiga"},
       2,
       "--for \"amiga\" is none of enigma, synchronet, mystic, wwiv, talisman, pcboard, wildcat"},
      {{"wiring", "/srv/bbs/kv", "0", "--for", "mystic"}, 2, "door number \"0\" is not a whole number from 1 to 9998"},
      {{"wiring", "C:\\BBS\\KV", "3", "--for", "wwiv"},
       1,
       "WWIV's chains are wired here for Linux: give DIR as a Linux path"},
      {{"wiring", "/srv/bbs/kv", "7", "--for", "pcboard"},
       1,
       "PCBoard and Wildcat start their doors from DOS batch files: give DIR as the board names it (C:\\PCB\\KV)",
       true},
      {{"wiring", "C:\\My BBS\\KV", "7", "--for", "wildcat"},
       1,
       "the program directory \"C:\\My BBS\\KV\" holds a blank: the board hands Korvanel one command line, cut at "
       "its blanks (choose one without blanks)"},
  };
  for (const Case& c : cases) {
    if (c.linuxOnly && kv::support::ProgramsForWindows()) continue;
    Result run = RunSetup(c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "korvanel-setup: " + c.message + "\n");
  }
}

TEST(Wiring, WritesTheBoardsDirectoryAbsoluteAndQuotesWhatTheShellWouldSplit) {
  SKIP_FOR_WINDOWS_PROGRAMS("a Linux directory there is a Windows one, and so is the wiring");
  TempDir temp;
  MakeBoard((temp / "kv"), {"Dragon Hollow", "Tower of Embers"});
  // From the board's own directory, as a sysop types it: the wiring names the whole path.
  Result run = RunSetupIn(temp.path(), {"wiring", "kv", "2", "--for", "wwiv", "--korvanel", "/opt/my kv/korvanel"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("\n'/opt/my kv/korvanel' 2 " + temp.path() + "/kv %C >/dev/null 2>&1; exec " + temp.path() +
                         "/doors/tavern/tavern %C\n"),
            std::string::npos)
      << run.out;

  // A directory without a database still gets its wiring, and a note that init is missing.
  Result bare = RunSetup({"wiring", temp / "none", "2", "--for", "mystic"});
  EXPECT_EQ(bare.status, 0);
  EXPECT_EQ(bare.err,
            "korvanel-setup: " + (temp / "none") + " holds no KORVANEL.DAT yet (korvanel-setup init makes it)\n");
  EXPECT_NE(bare.out.find("Action 1 data: " + (temp / "none") + "/korvanel 2 "), std::string::npos) << bare.out;
}

}  // namespace
}  // namespace kvtest
