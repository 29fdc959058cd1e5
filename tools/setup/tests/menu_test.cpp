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
  for (const Example& example :
       {Example{"pcboard", "PCBOARD.SYS", "DOORS.MNU"}, Example{"wildcat", "USERINFO.DAT", "DOORS.BBS"}}) {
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
    std::string message;  // after "korvanel-setup: "
  };
  const std::vector<Case> cases = {
      {"menu directory missing", "DIR/NODIR/DOORS.MNU", true,
       "DIR/KORVANEL.CFG: line 2: the menu file's directory \"DIR/NODIR\" does not exist (Korvanel stops with error "
       "76)"},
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

// A door command given --menu checks the menu can be rebuilt before its first write, so a
// script that retries never adds a door twice; a failure after the write says the change
// is stored and the menu is not, with an exit status of its own.
TEST(MenuOption, CheckedBeforeTheChangeAndNamedAfterIt) {
  struct Case {
    const char* what;
    void (*prepare)(const std::string& dir);
    std::string message;  // after "korvanel-setup: "; "DIR" the board's directory
  };
  const std::vector<Case> cases = {
      {"menu directory missing",
       [](const std::string& dir) { WriteFile(dir + "/KORVANEL.CFG", PcBoardConfig(dir + "/MISSING/DOORS.MNU")); },
       "DIR/KORVANEL.CFG: line 2: the menu file's directory \"DIR/MISSING\" does not exist (Korvanel stops with error "
       "76)"},
      {"a directory at the temporary name",
       [](const std::string& dir) { std::filesystem::create_directory(dir + "/DOORS.MNU.KVTMP"); },
       "DIR/DOORS.MNU.KVTMP: is a directory, where the new menu is made"},
  };
  const std::string nothing = " (--menu could not rebuild the menu, so nothing was changed)\n";
  for (const Case& c : cases) {
    for (const char* command : {"add", "describe", "import"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + command);
      TempDir temp;
      MakeBoard(temp.path(), {"Dragon Hollow"});
      WriteFile(temp / "doors.csv", "door,description\n2,Chess\n");
      c.prepare(temp.path());
      const std::string before = ReadFile(temp / "KORVANEL.DAT");
      std::vector<std::string> args = {command, temp.path()};
      if (command == std::string("add")) args.push_back("Chess");
      if (command == std::string("describe")) args.insert(args.end(), {"1", "Dragon Hollow II"});
      if (command == std::string("import")) args.push_back(temp / "doors.csv");
      args.push_back("--menu");
      Result run = RunSetup(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "korvanel-setup: " + Replaced(c.message, "DIR", temp.path()) + nothing);
      EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), before);
    }
  }
  if (kv::support::ProgramsForWindows()) return;  // no /dev/full
  TempDir temp;
  MakeBoard(temp.path(), {"Dragon Hollow"});
  WriteFile(temp / "KORVANEL.CFG", PcBoardConfig("/dev/full"));
  Result run = RunSetup({"add", temp.path(), "Chess", "--menu"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "2\n");
  EXPECT_EQ(run.err, "korvanel-setup: /dev/full: Disk full (error 61); the change is stored in " + temp.path() +
                         "/KORVANEL.DAT, the menu was not rebuilt (korvanel-setup menu " + temp.path() +
                         " rebuilds it)\n");
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"),
            HeaderSlot(3) + SlotBytes(DoorText("Dragon Hollow")) + LengthAndText(DoorText("Chess")));
}

}  // namespace
}  // namespace kvtest
