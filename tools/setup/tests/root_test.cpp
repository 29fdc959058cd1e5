// Root on a board of another user's: what the board's user (nobody, through setpriv) plants
// (links, a menu path, files of its own) never leads a program that root runs outside the
// board, and a try-out run by root leaves the board working for its user.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"
#include "support/korvanel_run.h"
#include "support/program_run.h"

namespace kvtest {
namespace {

#define SKIP_UNLESS_ROOT_MEETS_NOBODY()                                                               \
  do {                                                                                                \
    if (kv::support::ProgramsForWindows()) GTEST_SKIP() << "root and a board's user are POSIX users"; \
    std::string why;                                                                                  \
    if (!CanRunAsNobody(&why)) GTEST_SKIP() << why;                                                   \
  } while (0)

// A 200-byte file of root's that nothing of the board may touch: long enough to pass for a
// database or a menu.
const std::string kSecret = std::string(190, 'r') + "root's own";

std::string Caller(std::string_view name) {
  std::string caller = std::string(84, ' ') + std::string(name);
  caller.resize(144, ' ');
  return caller;
}

// T/root: root's own files (secret 0600, an empty directory sub); T/bbs: the board user's
// directory, where nobody plants what it likes; T/bbs/kv: a board init made for nobody, with
// one door, its menu T/bbs/DOORS.MNU.
class RootOnABoard : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::chmod(temp_.path().c_str(), 0755), 0);
    temp_.MakeDir("root", 0755);
    temp_.MakeDir("root/sub", 0755);
    temp_.Write("root/secret", kSecret, 0600);
    temp_.MakeDir("bbs", 0755);
    ASSERT_EQ(::chown(bbs_.c_str(), kv::support::NobodyUid(), kv::support::NobodyGid()), 0);
  }

  void MakeNobodysBoard() {
    Result init = RunSetup({"init", kv_, "--board", "pcb", "--menu", bbs_ + "/DOORS.MNU", "--owner", "nobody"});
    ASSERT_EQ(init.status, 0) << init.err;
    Result add = RunSetup({"add", kv_, "Dragon Hollow"}, /*asNobody=*/true);
    ASSERT_EQ(add.status, 0) << add.err;
  }

  // What nobody does in T/bbs; "{T}" in the script stands for the tree's root.
  void Plant(const std::string& script) {
    const Result planted = kv::support::RunShellAsNobody(Replaced(script, "{T}", temp_.path()), bbs_);
    ASSERT_EQ(planted.status, 0) << script << ": " << planted.err;
  }

  // Every entry of T/root with its owner, mode and bytes: what nothing of the board may change.
  std::vector<std::string> RootsFiles() const {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp_ / "root")) {
      struct stat facts;
      ::lstat(entry.path().c_str(), &facts);
      entries.push_back(entry.path().string() + " " + std::to_string(facts.st_uid) + " " +
                        std::to_string(facts.st_mode) +
                        (S_ISREG(facts.st_mode) ? " " + ReadFile(entry.path().string()) : ""));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // The entries below `dir` that are not nobody's.
  static std::vector<std::string> NotNobodys(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      struct stat facts;
      ::lstat(entry.path().c_str(), &facts);
      if (facts.st_uid != kv::support::NobodyUid()) found.push_back(entry.path().string());
    }
    return found;
  }

  TempDir temp_;
  const std::string bbs_ = temp_ / "bbs", kv_ = temp_ / "bbs/kv";
};

// init --owner follows no link of the board user's and takes over no directory it did not
// make; an existing one the user may not write is refused with the way out.
TEST_F(RootOnABoard, InitOwnerTakesNothingOver) {
  SKIP_UNLESS_ROOT_MEETS_NOBODY();
  struct Case {
    const char* what;
    const char* plant;  // run by nobody in T/bbs before init
    std::vector<std::string> options;
    const char* refusal;  // part of the message
    const char* directory = "{T}/bbs/kv";
  };
  const std::vector<Case> cases = {
      {"a link on the way to the menu",
       "ln -s {T}/root link",
       {"--menu", "{T}/bbs/link/sub/DOORS.MNU"},
       "{T}/bbs/link/sub: the menu's directory is another user's"},
      {"a link on the way to the directories init makes",
       "ln -s {T}/root link",
       {"--menu", "{T}/bbs/link/new/DOORS.MNU"},
       "{T}/bbs/link/new: cannot create the directory for user nobody: Permission denied (a symbolic link on the "
       "way that is not root's is not followed)",
       "{T}/bbs/link/new/kv"},
      {"a linked program directory",
       "ln -s {T}/root kv",
       {"--menu", "{T}/bbs/DOORS.MNU", "--force"},
       "{T}/bbs/kv: is a symbolic link, which init --owner does not follow"},
      {"dangling links at the board's files",
       "mkdir kv && ln -s {T}/root/made-by-root kv/KORVANEL.DAT && ln -s {T}/root/made-too kv/KORVANEL.CFG",
       {"--menu", "{T}/bbs/DOORS.MNU"},
       "{T}/bbs/kv/KORVANEL.DAT: cannot write"},
      {"--force through a linked KORVANEL.CFG",
       "mkdir kv && ln -s {T}/root/secret kv/KORVANEL.CFG && touch kv/KORVANEL.DAT",
       {"--menu", "{T}/bbs/DOORS.MNU", "--force"},
       "{T}/bbs/kv/KORVANEL.CFG: cannot write"},
      {"a menu in a directory of root's, as / is",
       "",
       {"--menu", "{T}/root/DOORS.MNU"},
       "{T}/root: the menu's directory is another user's, and user nobody may not write in it: init --owner gives "
       "the board's user only the directories init makes, so put the menu in a directory of the board's own "
       "(mkdir {T}/root/nobody && chown nobody: {T}/root/nobody), or let a group of nobody's write in it (chgrp GROUP "
       "{T}/root && chmod g+w {T}/root)"},
      {"a menu in root's sticky directory",
       "",
       {"--menu", "{T}/root/sticky/DOORS.MNU"},
       "{T}/root/sticky: the menu's directory is another user's"},
      {"a menu in a sysop's closed home",
       "",
       {"--menu", "{T}/root/home/DOORS.MNU"},
       "{T}/root/home: the menu's directory is another user's"},
      {"a program directory of root's",
       "",
       {"--menu", "{T}/bbs/DOORS.MNU"},
       "{T}/root/sub: the program directory is another user's",
       "{T}/root/sub"},
  };
  temp_.MakeDir("root/sticky", 01777);
  temp_.MakeDir("root/home", 0700);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = RootsFiles();
    std::vector<std::string> args = {"init",  Replaced(c.directory, "{T}", temp_.path()), "--board", "pcb", "--owner",
                                     "nobody"};
    for (const std::string& option : c.options) args.push_back(Replaced(option, "{T}", temp_.path()));
    if (*c.plant != '\0') Plant(c.plant);
    Result run = RunSetup(args);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find(Replaced(c.refusal, "{T}", temp_.path())), std::string::npos) << run.err;
    EXPECT_EQ(RootsFiles(), before);
    Plant("rm -rf kv link");
  }
}

// What init makes it gives away; a directory whose group the user is in and may write is used
// as it is and stays its owner's.
TEST_F(RootOnABoard, InitOwnerGivesAwayOnlyWhatItMakes) {
  SKIP_UNLESS_ROOT_MEETS_NOBODY();
  temp_.MakeDir("root/menus", 0775);
  ASSERT_EQ(::chown((temp_ / "root/menus").c_str(), 0, kv::support::NobodyGid()), 0);
  const std::vector<std::string> before = RootsFiles();
  Result init = RunSetup(
      {"init", temp_ / "bbs/new/kv", "--board", "pcb", "--menu", temp_ / "bbs/new/DOORS.MNU", "--owner", "nobody"});
  ASSERT_EQ(init.status, 0) << init.err;
  EXPECT_NE(init.out.find("gave " + temp_ / "bbs/new" + ", " + temp_ / "bbs/new/kv" + " to user nobody\n"),
            std::string::npos)
      << init.out;
  EXPECT_EQ(NotNobodys(temp_ / "bbs"), std::vector<std::string>{});

  Result grouped =
      RunSetup({"init", kv_, "--board", "pcb", "--menu", temp_ / "root/menus/DOORS.MNU", "--owner", "nobody"});
  ASSERT_EQ(grouped.status, 0) << grouped.err;
  EXPECT_EQ(RootsFiles(), before);
  EXPECT_EQ(NotNobodys(kv_), std::vector<std::string>{});
}

// A try-out run as root, one that counts and one that fails, leaves every file the board
// user's: the user's own runs go on counting and logging.
TEST_F(RootOnABoard, ATryOutRunLeavesTheBoardItsUsers) {
  SKIP_UNLESS_ROOT_MEETS_NOBODY();
  MakeNobodysBoard();
  WriteFile(bbs_ + "/PCBOARD.SYS", Caller("ALICE"));
  const std::vector<std::string> counted = {"1", kv_, bbs_ + "/PCBOARD.SYS"};
  const std::vector<std::string> failing = {"1", kv_, bbs_ + "/MISSING.SYS"};
  EXPECT_EQ(RunProgram(kv::support::KorvanelBinary(), counted, bbs_).status, 0);
  EXPECT_EQ(RunProgram(kv::support::KorvanelBinary(), failing, bbs_).status, 0);
  ASSERT_TRUE(FileExists(kv_ + "/ERROR.LOG"));
  ASSERT_TRUE(FileExists(bbs_ + "/DOORS.MNU"));
  ::unlink((bbs_ + "/PCBOARD.SYS").c_str());  // the board's, written as the board writes it
  EXPECT_EQ(NotNobodys(bbs_), std::vector<std::string>{});

  WriteFile(bbs_ + "/PCBOARD.SYS", Caller("BOB"));
  const Result run = RunProgram(kv::support::KorvanelBinary(), counted, bbs_, /*asNobody=*/true);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(RunProgram(kv::support::KorvanelBinary(), failing, bbs_, /*asNobody=*/true).status, 0);
  const std::string log = ReadFile(kv_ + "/ERROR.LOG");
  std::size_t records = 0;
  for (std::size_t at = 0; (at = log.find("Error in Korvanel", at)) != std::string::npos; ++at) ++records;
  EXPECT_EQ(records, 2u) << log;
  Result list = RunSetup({"list", kv_, "--csv"}, /*asNobody=*/true);
  EXPECT_NE(list.out.find("1,Dragon Hollow,BOB,2,"), std::string::npos) << list.out;
}

// A board's user /etc/passwd does not know is acted as by number, with the board's group.
TEST_F(RootOnABoard, AnUnknownUserIsActedAsByNumber) {
  SKIP_UNLESS_ROOT_MEETS_NOBODY();
  constexpr unsigned kUser = 54321, kGroup = 54322;
  MakeBoard(kv_, {"Dragon Hollow"});
  WriteFile(bbs_ + "/PCBOARD.SYS", Caller("ALICE"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(bbs_)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kGroup), 0);
  }
  ASSERT_EQ(::chown(bbs_.c_str(), kUser, kGroup), 0);
  EXPECT_EQ(RunProgram(kv::support::KorvanelBinary(), {"1", kv_, bbs_ + "/PCBOARD.SYS"}, bbs_).status, 0);
  EXPECT_EQ(RunProgram(kv::support::KorvanelBinary(), {"1", kv_, bbs_ + "/MISSING.SYS"}, bbs_).status, 0);
  for (const std::string& made : {kv_ + "/DOORS.MNU", kv_ + "/ERROR.LOG"}) {
    struct stat facts;
    ASSERT_EQ(::stat(made.c_str(), &facts), 0) << made;
    EXPECT_EQ(facts.st_uid, kUser) << made;
    EXPECT_EQ(facts.st_gid, kGroup) << made;
  }
}

// Links and a menu path the board's user planted lead a root run of korvanel nowhere but
// where that user may go; a program directory that is itself a link is not entered.
TEST_F(RootOnABoard, KorvanelFollowsNoneOfTheBoardUsersLinks) {
  SKIP_UNLESS_ROOT_MEETS_NOBODY();
  struct Case {
    const char* what;
    const char* plant;
    const char* caller;
  };
  const std::vector<Case> cases = {
      {"ERROR.LOG leads to root's file", "ln -s {T}/root/secret kv/ERROR.LOG", "MISSING.SYS"},
      {"KORVANEL.DAT leads to root's file", "mv kv/KORVANEL.DAT kv/OLD.DAT && ln -s {T}/root/secret kv/KORVANEL.DAT",
       "PCBOARD.SYS"},
      {"line 2 leads to root's file", "sed -i '2s|.*|{T}/root/secret\\r|' kv/KORVANEL.CFG", "PCBOARD.SYS"},
      {"the menu's directory is a link to root's",
       "sed -i '2s|.*|{T}/bbs/menus/secret\\r|' kv/KORVANEL.CFG && ln -s {T}/root menus", "PCBOARD.SYS"},
  };
  MakeNobodysBoard();
  WriteFile(bbs_ + "/PCBOARD.SYS", Caller("ALICE"));
  const std::vector<std::string> before = RootsFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plant("cp -a kv kv.clean");
    Plant(c.plant);
    RunProgram(kv::support::KorvanelBinary(), {"1", kv_, bbs_ + "/" + c.caller}, bbs_);
    EXPECT_EQ(RootsFiles(), before);
    EXPECT_EQ(NotNobodys(kv_), std::vector<std::string>{});
    Plant("rm -rf kv menus && mv kv.clean kv");
  }

  Plant("mv kv real && ln -s real kv");
  const Result linked = RunProgram(kv::support::KorvanelBinary(), {"1", kv_, bbs_ + "/PCBOARD.SYS"}, bbs_);
  EXPECT_EQ(linked.status, 255);
  EXPECT_NE(linked.out.find("Korvanel will not run as root here: " + kv_ + ": is a symbolic link"), std::string::npos)
      << linked.out;
  EXPECT_FALSE(FileExists(bbs_ + "/real/ERROR.LOG"));
}

// korvanel-setup's commands run by root on the board user's board do the job as that user.
TEST_F(RootOnABoard, SetupCommandsActAsTheBoardsUser) {
  SKIP_UNLESS_ROOT_MEETS_NOBODY();
  struct Case {
    const char* what;
    const char* plant;
    std::vector<std::string> args;  // after the command, the board's directory
  };
  const std::vector<Case> cases = {
      {"config through a linked KORVANEL.CFG",
       "ln -sf {T}/root/KORVANEL.CFG kv/KORVANEL.CFG",
       {"config", "--real-names"}},
      {"menu with line 2 at root's file", "sed -i '2s|.*|{T}/root/secret\\r|' kv/KORVANEL.CFG", {"menu"}},
      {"describe --menu with line 2 at root's file",
       "sed -i '2s|.*|{T}/root/secret\\r|' kv/KORVANEL.CFG",
       {"describe", "1", "Solitaire", "--menu"}},
  };
  MakeNobodysBoard();
  temp_.Write("root/KORVANEL.CFG", PcBoardConfig(temp_ / "root/secret"), 0600);
  const std::vector<std::string> before = RootsFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plant("cp -a kv kv.clean");
    Plant(c.plant);
    std::vector<std::string> args = {c.args[0], kv_};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    RunSetup(args);
    EXPECT_EQ(RootsFiles(), before);
    EXPECT_EQ(NotNobodys(bbs_), std::vector<std::string>{});
    Plant("rm -rf kv && mv kv.clean kv");
  }
  // And what it makes is the user's: the menu rebuilt by root.
  Result menu = RunSetup({"menu", kv_});
  EXPECT_EQ(menu.status, 0) << menu.err;
  EXPECT_EQ(NotNobodys(bbs_), std::vector<std::string>{});
}

// A link the board's user put at the menu leads a root korvanel-view --html only where that
// user may read: root's own file never becomes a page.
TEST_F(RootOnABoard, ViewReadsABoardsMenuAsItsUser) {
  SKIP_UNLESS_ROOT_MEETS_NOBODY();
  temp_.Write("root/secret.mnu", "@POFF@@X0Froot's own menu\r\n", 0600);
  Plant("ln -s {T}/root/secret.mnu DOORS.MNU");
  const Result view = RunProgram(KORVANEL_VIEW_BINARY, {bbs_ + "/DOORS.MNU", "--html", bbs_ + "/doors.html"}, bbs_);
  EXPECT_EQ(view.status, 1);
  EXPECT_EQ(view.err, "korvanel-view: " + bbs_ + "/DOORS.MNU: Permission denied\n");
  EXPECT_FALSE(FileExists(bbs_ + "/doors.html"));
}

}  // namespace
}  // namespace kvtest
