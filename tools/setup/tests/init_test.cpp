// init: the exact files for both boards, and what it refuses.

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"
#include "support/program_run.h"

namespace kvtest {
namespace {

// A relative --menu is taken from where init runs, as the sysop means it, and stored
// absolute: Korvanel would take it from whatever directory the board starts it in.
TEST(Init, PcBoardCreatesTheDirectoryAndBothFiles) {
  TempDir temp;
  const std::string board = temp / "bbs/kv";  // neither directory exists yet
  Result run = RunSetupIn(temp.path(), {"init", board, "--board", "pcb", "--menu", "DOORS.MNU"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "menu path DOORS.MNU is relative: stored as " + temp.path() +
                         "/DOORS.MNU, taken from the current directory\n"
                         "created " +
                         board + "/KORVANEL.DAT (no doors) and " + board + "/KORVANEL.CFG (PCBoard, menu " +
                         temp.path() + "/DOORS.MNU)\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(board + "/KORVANEL.DAT"),
            std::string("\x1c\x00\x00\x01KORVANEL.DAT door database", 30) + std::string(26, '\0'));
  EXPECT_EQ(ReadFile(board + "/KORVANEL.CFG"), "PCB\r\n" + StoredPath(temp.path() + "/DOORS.MNU") +
                                                   "\r\n\r\n@X09\r\n@X0E\r\n@X0E\r\n@X0E\r\n@X0E\r\n@X0E\r\n"
                                                   "@X0F\r\n@X0B\r\n@X0A\r\n@X0D\r\n@X0C\r\n@X0C\r\n");
}

// "C:" and backslashes are Korvanel's path forms; the menu may go into the directory init creates.
TEST(Init, WildcatWritesItsOwnMacroFormAndTakesOptionsInAnyOrder) {
  TempDir temp;
  std::string menu = kv::support::TreeDrive("C:") + temp.path() + "/kv/DOORS.BBS";
  for (char& c : menu) c = c == '/' ? '\\' : c;
  Result run = RunSetup({"init", "--menu=" + menu, temp / "kv", "--board", "WILDCAT"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.DAT"), HeaderSlot(1));
  EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.CFG"), "WILDCAT\r\n" + menu +
                                                    "\r\n\r\n@09@\r\n@0E@\r\n@0E@\r\n@0E@\r\n@0E@\r\n@0E@\r\n"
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
    Result refused = RunSetup({"init", temp.path(), "--board", "pcb", "--menu", temp / "DOORS.MNU"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "korvanel-setup: " + temp.path() + "/" + c.refused +
                               ": already exists (korvanel-setup init --force starts it again)\n");
    EXPECT_EQ(ReadFile(temp / c.existing), "old contents\r\n");
    EXPECT_FALSE(FileExists(temp / "KORVANEL.DAT") && std::string(c.existing) != "KORVANEL.DAT")
        << "nothing may be written before every check has passed";
  }
}

TEST(Init, ForceStartsBothFilesAgain) {
  TempDir temp;
  MakeBoard(temp.path(), {"One", "Two", "Three"});
  WriteFile(temp / "KORVANEL.CFG", std::string(2000, 'x'));  // longer than the new file
  Result run =
      RunSetup({"init", temp.path(), "--board", "wildcat", "--menu", temp / "DOORS.BBS", "--force", "--drop-doors"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), HeaderSlot(1));
  EXPECT_EQ(ReadFile(temp / "KORVANEL.CFG"), WildcatConfig(temp / "DOORS.BBS"));
}

// A second name for each file stands for a node that opened it before init: the database is
// rewritten in place (every node sees its one file start again), KORVANEL.CFG replaced whole
// (a run that opened it reads the old lines to the end, never a mix).
TEST(Init, ForceRewritesTheDatabaseInPlaceAndReplacesTheConfigurationWhole) {
  TempDir temp;
  MakeBoard(temp.path(), {"One", "Two"});
  const std::string oldConfig = std::string(2000, 'x');
  WriteFile(temp / "KORVANEL.CFG", oldConfig);
  ASSERT_EQ(::link((temp / "KORVANEL.DAT").c_str(), (temp / "HELD.DAT").c_str()), 0);
  ASSERT_EQ(::link((temp / "KORVANEL.CFG").c_str(), (temp / "HELD.CFG").c_str()), 0);
  Result run =
      RunSetup({"init", temp.path(), "--board", "wildcat", "--menu", temp / "DOORS.BBS", "--force", "--drop-doors"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(temp / "HELD.DAT"), HeaderSlot(1));
  EXPECT_EQ(ReadFile(temp / "HELD.CFG"), oldConfig);
  EXPECT_EQ(ReadFile(temp / "KORVANEL.CFG"), WildcatConfig(temp / "DOORS.BBS"));
  EXPECT_FALSE(FileExists(temp / "KORVANEL.CFG.KVTMP"));
}

// On Windows the tool's UTF-8 could not name the directory the run would look in: refused
// before anything is made. On Linux the bytes are the name, and the board is made.
TEST(Init, ProgramDirectoryOutsideAscii) {
  TempDir temp;
  const std::string dir = temp / "Caf\xc3\xa9/kv";
  Result run = RunSetup({"init", dir, "--board", "pcb", "--menu", temp / "DOORS.MNU"});
  if (!kv::support::ProgramsForWindows()) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(FileExists(dir + "/KORVANEL.DAT"));
    return;
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "korvanel-setup: " + dir +
                         ": the program directory holds characters outside ASCII, which "
                         "korvanel-setup cannot hand to Windows as they are (it would make a directory of another "
                         "name): choose one named in ASCII\n");
  EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "something was created";
}

TEST(Init, UsageErrorsExitTwoAndCreateNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--menu", "M"}, "init needs --board pcb, wildcat, ansi, mystic, synchronet or wwiv"},
      {{"--board", "pcboard", "--menu", "M"},
       "--board is pcb, wildcat, ansi, mystic, synchronet or wwiv, not \"pcboard\""},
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
    EXPECT_EQ(run.err,
              "korvanel-setup: " + c.message +
                  "\nusage: korvanel-setup init DIR --board B --menu PATH [--force [--drop-doors]] [--owner USER]\n");
    EXPECT_FALSE(FileExists(temp / "kv"));
  }
}

// Paths Korvanel could never use, refused before anything is written: a program directory
// the board cannot hand over, a menu that cannot be written or that is one of Korvanel's
// own files, however it is spelt or linked. "T" stands for the temporary directory.
TEST(Init, RefusesPathsKorvanelCannotUse) {
  struct Case {
    const char* what;
    std::string dir;
    std::string menu;
    std::string message;  // after "korvanel-setup: "
    bool force = false;
  };
  const std::vector<Case> cases = {
      {"blank in the program directory", "T/my bbs/kv", "T/DOORS.MNU",
       "T/my bbs/kv: the program directory holds a blank: the board hands Korvanel one command line, cut at its "
       "blanks, so this directory can never reach it and every run would end with exit status 255 (choose one "
       "without blanks)"},
      {"menu directory missing", "T/kv", "T/menus/DOORS.MNU",
       "--menu T/menus/DOORS.MNU: the menu file's directory \"T/menus\" does not exist (Korvanel stops with error 76)"},
      {"menu is a directory", "T/kv", "T/old",
       "--menu T/old: \"T/old\" is a directory, not a file (Korvanel stops with error 75)"},
      {"database of a new board, another spelling", "T/kv", "T/kv/korvanel.dat",
       "--menu T/kv/korvanel.dat: \"T/kv/korvanel.dat\" is KORVANEL.DAT of the program directory (Korvanel stops "
       "with error 55)"},
      {"configuration, another way there", "T/old/kv", "T/old/../old/kv/./Korvanel.Cfg",
       "--menu T/old/../old/kv/./Korvanel.Cfg: \"T/old/../old/kv/./Korvanel.Cfg\" is KORVANEL.CFG of the program "
       "directory (the first run would write the menu over the configuration)",
       true},
      {"error log", "T/old/kv", "T/old/kv/ERROR.LOG",
       "--menu T/old/kv/ERROR.LOG: \"T/old/kv/ERROR.LOG\" is ERROR.LOG of the program directory (every run would "
       "write the menu over the error log)",
       true},
      {"hard link to the log", "T/old/kv", "T/log-link",
       "--menu T/log-link: \"T/log-link\" is ERROR.LOG of the program directory (every run would write the menu "
       "over the error log)",
       true},
      {"database of an existing board", "T/old/kv", "T/old/kv/KORVANEL.DAT",
       "--menu T/old/kv/KORVANEL.DAT: \"T/old/kv/KORVANEL.DAT\" is KORVANEL.DAT of the program directory (Korvanel "
       "stops with error 55)",
       true},
      {"symbolic link to the database", "T/old/kv", "T/dat-link",
       "--menu T/dat-link: \"T/dat-link\" is KORVANEL.DAT of the program directory (Korvanel stops with error 55)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    const auto expand = [&](const std::string& text) { return Replaced(text, "T/", temp.path() + "/"); };
    MakeBoard(temp / "old/kv", {"Dragon Hollow"});
    WriteFile(temp / "old/kv/ERROR.LOG", "old log\r\n");
    ASSERT_EQ(::link((temp / "old/kv/ERROR.LOG").c_str(), (temp / "log-link").c_str()), 0);
    ASSERT_EQ(::symlink((temp / "old/kv/KORVANEL.DAT").c_str(), (temp / "dat-link").c_str()), 0);
    const std::string before = ReadFile(temp / "old/kv/KORVANEL.DAT") + ReadFile(temp / "old/kv/KORVANEL.CFG");
    const auto files = temp.Snapshot();
    std::vector<std::string> args = {"init", expand(c.dir), "--board", "pcb", "--menu", expand(c.menu)};
    if (c.force) args.push_back("--force");
    Result run = RunSetup(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "korvanel-setup: " + expand(c.message) + "\n");
    EXPECT_FALSE(FileExists(temp / "kv")) << "nothing may be created";
    EXPECT_FALSE(FileExists(temp / "my bbs"));
    EXPECT_EQ(ReadFile(temp / "old/kv/KORVANEL.DAT") + ReadFile(temp / "old/kv/KORVANEL.CFG"), before);
    EXPECT_EQ(ReadFile(temp / "old/kv/ERROR.LOG"), "old log\r\n");
    EXPECT_EQ(files, temp.Snapshot()) << "every file's bytes as they were";
  }
}

}  // namespace
}  // namespace kvtest
