// check opens what a run opens, as the user it runs as (or, with --as, as the board's user):
// the database for reading and writing, the menu's directory for the replacement, ERROR.LOG
// for appending; and init --owner gives a board to the user the board runs Korvanel as.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"
#include "support/korvanel_run.h"
#include "support/program_run.h"

namespace kvtest {
namespace {

// The lines of `err` that start with "korvanel-setup: ", without it.
std::vector<std::string> Lines(const std::string& err) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(err.substr(start, end - start));
  }
  return lines;
}

std::string Caller() {
  std::string caller = std::string(84, ' ') + "ALICE";
  caller.resize(144, ' ');
  return caller;
}

// A board made as root, as the README once made it, fails every run as the board's user;
// check as that user names each file, and a board init gives to that user passes.
TEST(CheckAs, NamesEveryFileTheBoardsUserCannotOpen) {
  if (kv::support::ProgramsForWindows()) GTEST_SKIP() << "the Windows tool refuses --as (see RefusedOnWindows)";
  std::string why;
  if (!CanRunAsNobody(&why)) GTEST_SKIP() << why;
  TempDir temp;
  const std::string dir = temp / "bbs/kv";
  ASSERT_EQ(::mkdir((temp / "bbs").c_str(), 0755), 0);
  MakeBoard(dir, {"Dragon Hollow"});
  Result asRoot = RunSetup({"check", dir});
  EXPECT_EQ(asRoot.status, 0) << asRoot.err;

  Result run = RunSetup({"check", dir, "--as", "nobody"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.err),
            (std::vector<std::string>{
                "korvanel-setup: " + dir +
                    "/KORVANEL.DAT: user nobody cannot open it for reading and writing "
                    "(Permission denied): a run as nobody records no use and stops with error 75",
                "korvanel-setup: " + dir + "/DOORS.MNU: user nobody cannot create a file in its directory \"" + dir +
                    "\" (Permission denied): Korvanel writes the new menu beside the old one and renames it over it; "
                    "without that it writes the menu in place, where a caller may see it half written, and with no "
                    "menu there yet it stops with error 75",
                "korvanel-setup: " + dir +
                    "/ERROR.LOG: user nobody cannot create it in the program directory "
                    "(Permission denied): every failure of a run as nobody would go unlogged and end with exit status "
                    "255"}));
  EXPECT_EQ(run.out, dir + "/KORVANEL.DAT: 1 problem\n" + dir + "/KORVANEL.CFG: PCBoard, menu " + dir +
                         "/DOORS.MNU, no problems\n" + dir + "/DOORS.MNU: 1 problem\n" + dir +
                         "/ERROR.LOG: 1 problem\n");

  // init --owner takes over no directory it did not make: the sysop gives the board away.
  const std::vector<std::string> init = {
      "init", dir, "--board", "pcb", "--menu", dir + "/DOORS.MNU", "--force", "--drop-doors", "--owner", "nobody"};
  Result refused = RunSetup(init);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "korvanel-setup: " + dir +
                             ": the program directory is another user's, and user nobody may "
                             "not write in it: init --owner gives the board's user only the directories init makes, so "
                             "name a new directory under it (korvanel-setup init " +
                             dir +
                             "/kv ...), or let a group of "
                             "nobody's write in it (chgrp GROUP " +
                             dir + " && chmod g+w " + dir + ")\n");
  for (const std::string& path : {dir, dir + "/KORVANEL.DAT", dir + "/KORVANEL.CFG"}) {
    ASSERT_EQ(::chown(path.c_str(), kv::support::NobodyUid(), kv::support::NobodyGid()), 0) << path;
  }
  Result given = RunSetup(init);
  ASSERT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(Lines(given.out).back(), "created " + dir + "/KORVANEL.DAT (no doors) and " + dir +
                                         "/KORVANEL.CFG (PCBoard, menu " + dir + "/DOORS.MNU) as user nobody");
  Result add = RunSetup({"add", dir, "Dragon Hollow"}, /*asNobody=*/true);
  EXPECT_EQ(add.status, 0) << add.err;
  Result clean = RunSetup({"check", dir, "--as", "nobody"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
  // And a run as that user records the use, writes the menu and logs nothing.
  WriteFile(temp / "PCBOARD.SYS", Caller());
  EXPECT_EQ(RunProgram(kv::support::KorvanelBinary(), {"1", dir, temp / "PCBOARD.SYS"}, temp.path(), /*asNobody=*/true)
                .status,
            0);
  EXPECT_TRUE(FileExists(dir + "/DOORS.MNU"));
  EXPECT_FALSE(FileExists(dir + "/ERROR.LOG"));

  Result nobodyKnown = RunSetup({"check", dir, "--as", "no-such-user-here"});
  EXPECT_EQ(nobodyKnown.status, 1);
  EXPECT_EQ(nobodyKnown.err, "korvanel-setup: --as no-such-user-here: no such user in /etc/passwd\n");
}

TEST(CheckAs, RefusedOnWindows) {
  if (!kv::support::ProgramsForWindows()) GTEST_SKIP() << "POSIX has users to act as";
  TempDir temp;
  MakeBoard(temp.path(), {});
  for (const char* command : {"check", "init"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command, temp.path(), command == std::string("check") ? "--as" : "--owner", "bbs"};
    if (command == std::string("init")) args.insert(args.end(), {"--board", "pcb", "--menu", "M", "--force"});
    Result run = RunSetup(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Windows has no such option: run korvanel-setup as the board's user instead"),
              std::string::npos)
        << run.err;
  }
}

// check makes and removes a file at the menu's temporary name, as a run makes its new menu
// there: what sits in the way, or a directory that takes no new file, is a problem.
TEST(Check, TriesTheMenusReplacementForReal) {
  struct Case {
    const char* what;
    bool asNobody;  // permissions that only hold for another user than root
    void (*prepare)(const std::string& menus);
    std::string problem;  // after "<menu>: "; "M" stands for the menu's directory
  };
  const std::vector<Case> cases = {
      {"a directory at the temporary name", false,
       [](const std::string& menus) { ::mkdir((menus + "/DOORS.MNU.KVTMP").c_str(), 0755); },
       "\"M/DOORS.MNU.KVTMP\" is a directory, where Korvanel makes the new menu before it renames it over the old "
       "one (remove it)"},
      {"another user's file at the temporary name", true,
       [](const std::string& menus) {
         WriteFile(menus + "/DOORS.MNU.KVTMP", "half a menu");
         ::chmod((menus + "/DOORS.MNU.KVTMP").c_str(), 0644);
       },
       "\"M/DOORS.MNU.KVTMP\", where Korvanel makes the new menu, is there and user nobody cannot write it "
       "(Permission denied): a leftover of another user? remove it"},
      {"a directory that takes no new file", true,
       [](const std::string& menus) {
         WriteFile(menus + "/DOORS.MNU", "old menu");
         ::chmod((menus + "/DOORS.MNU").c_str(), 0666);
         ::chown(menus.c_str(), 0, 0);
         ::chmod(menus.c_str(), 0755);
       },
       "user nobody cannot create a file in its directory \"M\" (Permission denied): Korvanel writes the new menu "
       "beside the old one and renames it over it; without that it writes the menu in place, where a caller may "
       "see it half written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    if (c.asNobody && (kv::support::ProgramsForWindows() || !CanRunAsNobody(&why))) {
      std::cout << "skipped: " << (why.empty() ? "the Windows tool has no --as" : why) << '\n';
      continue;
    }
    TempDir temp;
    const std::string dir = temp / "kv", menus = temp / "menus";
    ASSERT_EQ(::mkdir(menus.c_str(), 0755), 0);
    std::vector<std::string> init = {"init", dir, "--board", "pcb", "--menu", menus + "/DOORS.MNU"};
    // The rest of the board is the user's, so only the case's own obstacle stands in the way.
    if (c.asNobody) {
      init.insert(init.end(), {"--owner", "nobody"});
      ASSERT_EQ(::chown(menus.c_str(), kv::support::NobodyUid(), kv::support::NobodyGid()), 0);
    }
    ASSERT_EQ(RunSetup(init).status, 0);
    c.prepare(menus);
    std::vector<std::string> args = {"check", dir};
    if (c.asNobody) args.insert(args.end(), {"--as", "nobody"});
    Result run = RunSetup(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "korvanel-setup: " + menus + "/DOORS.MNU: " + Replaced(c.problem, "\"M", "\"" + menus) + "\n");
  }
  // A board whose menu can be replaced leaves no trial file behind.
  TempDir temp;
  MakeBoard(temp.path(), {});
  EXPECT_EQ(RunSetup({"check", temp.path()}).status, 0);
  EXPECT_FALSE(FileExists(temp / "DOORS.MNU.KVTMP"));
  EXPECT_FALSE(FileExists(temp / "ERROR.LOG.KVCHECK"));
}

// A symbolic link at a name check tries a file at (the menu's temporary name, or its own
// beside ERROR.LOG), whether it leads anywhere or not, is never followed or opened: check
// says so and carries on, and a rebuild of the menu removes the one at the temporary name,
// as every run does.
TEST(Check, StepsOverALinkAtItsTrialNames) {
  if (kv::support::ProgramsForWindows()) GTEST_SKIP() << "symbolic links are the POSIX tool's concern";
  for (const bool asNobody : {false, true}) {
    for (const bool dangling : {true, false}) {
      SCOPED_TRACE(std::string(asNobody ? "as nobody, " : "as root, ") + (dangling ? "dangling" : "to a file"));
      std::string why;
      if (asNobody && !CanRunAsNobody(&why)) {
        std::cout << "skipped: " << why << '\n';
        continue;
      }
      TempDir temp;
      const std::string dir = temp / "kv", outside = temp / "outside";
      std::vector<std::string> init = {"init", dir, "--board", "pcb", "--menu", dir + "/DOORS.MNU"};
      if (asNobody) init.insert(init.end(), {"--owner", "nobody"});
      ASSERT_EQ(RunSetup(init).status, 0);
      ASSERT_EQ(RunSetup({"add", dir, "Dragon Hollow"}, asNobody).status, 0);
      if (!dangling) WriteFile(outside, "not the board's");
      ASSERT_EQ(::symlink(outside.c_str(), (dir + "/DOORS.MNU.KVTMP").c_str()), 0);
      ASSERT_EQ(::symlink(outside.c_str(), (dir + "/ERROR.LOG.KVCHECK").c_str()), 0);

      std::vector<std::string> check = {"check", dir};
      if (asNobody) check.insert(check.end(), {"--as", "nobody"});
      const Result run = RunSetup(check);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "korvanel-setup: " + dir + "/DOORS.MNU: warning: \"" + dir +
                             "/DOORS.MNU.KVTMP\", where Korvanel makes the new menu, is a symbolic link or a special "
                             "file: a run removes it and makes its own file there (remove it)\n"
                             "korvanel-setup: " +
                             dir + "/ERROR.LOG: warning: \"" + dir +
                             "/ERROR.LOG.KVCHECK\", where check tries to create a file, is a symbolic link or a "
                             "special file, so whether a run can create ERROR.LOG was not tried (remove it)\n");
      EXPECT_FALSE(FileExists(dir + "/DOORS.MNU.KVCHECK"));

      const Result describe = RunSetup({"describe", dir, "1", "Dragon Hollow II", "--menu"}, asNobody);
      EXPECT_EQ(describe.status, 0) << describe.err;
      EXPECT_NE(ReadFile(dir + "/DOORS.MNU").find("Dragon Hollow II"), std::string::npos);
      struct stat there;
      EXPECT_NE(::lstat((dir + "/DOORS.MNU.KVTMP").c_str(), &there), 0) << "the pass left the link in its way";
      EXPECT_EQ(::lstat((dir + "/ERROR.LOG.KVCHECK").c_str(), &there), 0);
      EXPECT_TRUE(S_ISLNK(there.st_mode));
      if (dangling) {
        EXPECT_FALSE(FileExists(outside)) << "a file was made where a link led";
      } else {
        EXPECT_EQ(ReadFile(outside), "not the board's");
      }
    }
  }
}

}  // namespace
}  // namespace kvtest
