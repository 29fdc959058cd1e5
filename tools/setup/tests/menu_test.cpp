// menu: the menu pass of a run without the run. Its bytes are compared with the menu a
// real korvanel run writes on the same board; the database is left as the run left it.

#include <filesystem>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

TEST(Menu, WritesWhatARunWritesAndCountsNoUse) {
  struct Example {
    const char* directory;
    const char* callerFile;
    const char* menu;
  };
  for (const Example& example : {Example{"pcboard", "PCBOARD.SYS", "DOORS.MNU"},
                                 Example{"wildcat", "USERINFO.DAT", "DOORS.BBS"}}) {
    SCOPED_TRACE(example.directory);
    TempDir temp;
    std::filesystem::copy(std::string(KORVANEL_EXAMPLES_DIR) + "/" + example.directory, temp.path());
    Result run = RunKorvanel({"7", temp.path(), temp / example.callerFile}, temp.path());
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string menuOfTheRun = ReadFile(temp / example.menu);
    const std::string database = ReadFile(temp / "KORVANEL.DAT");
    ASSERT_NE(menuOfTheRun.find("@CLS@"), std::string::npos);

    // Over an older, longer menu, as the board holds one between runs.
    WriteFile(temp / example.menu, std::string(3 * menuOfTheRun.size(), 'x'));
    Result menu = RunSetupIn(temp.path(), {"menu", temp.path()});
    EXPECT_EQ(menu.status, 0) << menu.err;
    EXPECT_EQ(menu.out, std::string("rebuilt the menu ") + example.menu + "\n");
    // The example boards keep a relative line 2, which is taken from the current directory.
    EXPECT_EQ(menu.err, "korvanel-setup: " + temp.path() + "/KORVANEL.CFG: warning: line 2: \"" + example.menu +
                            "\" is relative: the menu is written from the current directory, as Korvanel would write "
                            "it from the one the board starts it in\n");
    EXPECT_EQ(ReadFile(temp / example.menu), menuOfTheRun);
    EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), database) << "no use counted";
    EXPECT_FALSE(FileExists(temp / "ERROR.LOG"));
  }
}

// Refused before the pass: nothing is emptied or created. Failures of the pass itself name
// the file the pass was at. "DIR" stands for the board's directory.
TEST(Menu, FailuresNameTheFileAndLeaveTheMenu) {
  struct Case {
    const char* what;
    std::string menuLine;  // empty: no configuration at all
    bool database;
    std::string message;   // after "korvanel-setup: "
  };
  const std::vector<Case> cases = {
      {"menu directory missing", "DIR/NODIR/DOORS.MNU", true,
       "DIR/KORVANEL.CFG: line 2: the menu file's directory \"DIR/NODIR\" does not exist (Korvanel stops with error 76)"},
      {"menu is the configuration", "DIR/korvanel.cfg", true,
       "DIR/KORVANEL.CFG: line 2: \"DIR/korvanel.cfg\" is KORVANEL.CFG of the program directory (the first run "
       "would write the menu over the configuration)"},
      {"no configuration", "", true, "DIR/KORVANEL.CFG: File not found (error 53)"},
      {"no database", "DIR/DOORS.MNU", false,
       "DIR/KORVANEL.DAT: no such file (create the board's database with korvanel-setup init)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    const auto expand = [&](const std::string& text) { return Replaced(text, "DIR", temp.path()); };
    MakeBoard(temp.path(), {"Dragon Hollow"});
    WriteFile(temp / "DOORS.MNU", "old menu\r\n");
    if (c.menuLine.empty()) {
      std::filesystem::remove(temp / "KORVANEL.CFG");
    } else {
      WriteFile(temp / "KORVANEL.CFG", PcBoardConfig(expand(c.menuLine)));
    }
    if (!c.database) std::filesystem::remove(temp / "KORVANEL.DAT");
    const std::string config = ReadFile(temp / "KORVANEL.CFG");

    Result run = RunSetup({"menu", temp.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "korvanel-setup: " + expand(c.message) + "\n");
    EXPECT_EQ(ReadFile(temp / "DOORS.MNU"), "old menu\r\n");
    EXPECT_EQ(ReadFile(temp / "KORVANEL.CFG"), config);
    EXPECT_EQ(FileExists(temp / "KORVANEL.DAT"), c.database);
  }
}

// A failure inside the pass: the file it names is the one the pass was writing.
TEST(Menu, AFullDiskIsReportedWithItsCode) {
  TempDir temp;
  MakeBoard(temp.path(), {"Dragon Hollow"});
  WriteFile(temp / "KORVANEL.CFG", PcBoardConfig("/dev/full"));
  Result run = RunSetup({"menu", temp.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "korvanel-setup: /dev/full: Disk full (error 61)\n");
}

}  // namespace
}  // namespace kvtest
