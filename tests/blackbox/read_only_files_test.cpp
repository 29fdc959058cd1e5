// Files the run may read but not write. Root ignores file modes, so these runs drop to
// nobody:nogroup.
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

#define REQUIRE_UNPRIVILEGED_RUNS()                                                                \
  do {                                                                                             \
    REQUIRE_FAKETIME();                                                                            \
    if (!CanDropPrivileges()) GTEST_SKIP() << "cannot run the binary as nobody (setpriv missing)"; \
  } while (0)

TEST(ReadOnlyFiles, DatabaseFailsWith75AfterTheUpdatingLine) {
  REQUIRE_UNPRIVILEGED_RUNS();
  Board board(Dialect::PCBoard);
  board.tree.Chmod("kv", 0777);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  const Bytes before = Database(3, {Door{"FIRST", "", 1}, Door{"SECOND", "", 2}});
  board.WriteDatabase(before);
  board.tree.Chmod("kv/KORVANEL.DAT", 0444);
  board.tree.Write("DOORS.BBS", "the old menu\r\n");

  RunResult run = board.Run("1", kDefaultTime, /*dropPrivileges=*/true);
  EXPECT_EQ(run.status, 0) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine + kCalculatingLine + kUpdatingLine);
  EXPECT_BYTES(WithErrorLine(screen, "Path/File Access Error"), run.out);
  EXPECT_BYTES(LogRecord(75, "Path/File Access Error"), board.Log());
  EXPECT_BYTES(before, board.Database());
  EXPECT_BYTES("the old menu\r\n", board.Menu());
}

TEST(ReadOnlyFiles, PcboardSysIsReadThroughTheReadOnlyFallback) {
  REQUIRE_UNPRIVILEGED_RUNS();
  Board board(Dialect::PCBoard);
  board.tree.Chmod(".", 0777);
  board.tree.Chmod("kv", 0777);
  const Config config = Config::For(Dialect::PCBoard);
  board.WriteConfig(config);
  board.WriteCaller("READ ONLY CALLER");
  board.tree.Chmod("pcboard.sys", 0444);
  Door door{"FIRST", "", 1, 2, 3, 4, 5};
  const Bytes before = Database(2, {door});
  board.WriteDatabase(before);
  board.tree.Chmod("kv/KORVANEL.DAT", 0666);

  RunResult run = board.Run("1", kDefaultTime, /*dropPrivileges=*/true);
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  door = Door{"FIRST", "READ ONLY CALLER", 2, 14, 5, 3, 14};
  EXPECT_BYTES(WithSlot(before, 2, DoorText(door)), board.Database());
  EXPECT_BYTES(NormalOut(2), run.out);
  EXPECT_BYTES(MenuModel(config).Whole({RowOf(1, door)}), board.Menu());
  EXPECT_BYTES(PcboardSys("READ ONLY CALLER"), board.tree.Read("pcboard.sys"));
}

// A menu the run may not write: the run names it and says why, whether the file is the run's
// user's own and read-only, or another user's. The use is recorded all the same.
TEST(ReadOnlyFiles, MenuFileThatCannotBeWrittenLeavesTheUpdateInPlace) {
  REQUIRE_UNPRIVILEGED_RUNS();
  struct Case {
    const char* name;
    bool runUsersOwn;  // else root's, which only a run dropped from root meets
    Bytes cause;
  };
  for (const Case& c :
       {Case{"read-only", true,
             "it is read-only: give it write permission (chmod u+w) or remove it, and the next run writes it anew"},
        Case{"another user's", false,
             "it belongs to another user and this run's user may not write it: give it to the user the board runs "
             "Korvanel as (chown), or remove it"}}) {
    if (!c.runUsersOwn && ::geteuid() != 0) continue;  // every file here is the run's user's own
    // Windows gives a file no owner's write bit: its read-only file is the first row.
    if (!c.runUsersOwn && kv::support::ProgramsForWindows()) continue;
    Board board(Dialect::Wildcat);
    board.tree.Chmod("kv", 0777);
    board.WriteConfig(Config::For(Dialect::Wildcat));
    board.WriteCaller("JOHN SMITH");
    Door door{"FIRST", "", 1, 2, 3, 4, 5};
    const Bytes before = Database(2, {door});
    board.WriteDatabase(before);
    board.tree.Chmod("kv/KORVANEL.DAT", 0666);
    board.tree.Write("DOORS.BBS", "the old menu\r\n");
    board.tree.Chmod("DOORS.BBS", 0444);
    if (c.runUsersOwn && ::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      ASSERT_NE(nobody, nullptr);
      ASSERT_EQ(::chown(board.tree.Path("DOORS.BBS").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }

    RunResult run = board.Run("1", kDefaultTime, /*dropPrivileges=*/true);
    EXPECT_EQ(run.status, 0) << c.name << run.err;
    // Opening for writing is refused by the file's mode: a "Path/File access error".
    const Bytes message = "Path/File Access Error (DOORS.BBS: " + c.cause + ")";
    PlainScreen screen = UpToMenuStatus();
    EXPECT_BYTES(WithErrorLine(screen, message), run.out) << c.name;
    EXPECT_BYTES(LogRecord(75, message), board.Log()) << c.name;
    door = Door{"FIRST", "JOHN SMITH", 2, 14, 5, 3, 14};
    EXPECT_BYTES(WithSlot(before, 2, DoorText(door)), board.Database()) << c.name;
    EXPECT_BYTES("the old menu\r\n", board.Menu()) << c.name;
  }
}

// Another user's menu the run may write but not replace: in a sticky directory only the
// file's owner may rename over it. The new menu is not put in its place, and the run says
// why; the old menu stays whole.
TEST(ReadOnlyFiles, MenuOfAnotherUserInAStickyDirectoryIsNamedWithItsCause) {
  SKIP_FOR_WINDOWS_PROGRAMS("a sticky directory is a Linux rule: Wine lets the Windows program replace the menu");
  REQUIRE_UNPRIVILEGED_RUNS();
  if (::geteuid() != 0) GTEST_SKIP() << "needs a menu of another user than the run's: run the tests as root";
  Board board(Dialect::Wildcat);
  board.tree.Chmod(".", 01777);
  board.tree.Chmod("kv", 0777);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  board.WriteCaller("JOHN SMITH");
  const Bytes before = Database(2, {Door{"FIRST", "", 1, 2, 3, 4, 5}});
  board.WriteDatabase(before);
  board.tree.Chmod("kv/KORVANEL.DAT", 0666);
  board.tree.Write("DOORS.BBS", "the old menu\r\n");
  board.tree.Chmod("DOORS.BBS", 0666);

  RunResult run = board.Run("1", kDefaultTime, /*dropPrivileges=*/true);
  board.tree.Chmod(".", 0755);
  EXPECT_EQ(run.status, 0) << run.err;
  const Bytes message =
      "Path/File Access Error (DOORS.BBS: its directory does not let this run's user put a new file in its place "
      "(a sticky directory, and the file another user's): give it to the user the board runs Korvanel as)";
  EXPECT_BYTES(ErrorOut(Stage::kMenu, message, 2), run.out);
  EXPECT_BYTES(LogRecord(75, message), board.Log());
  EXPECT_BYTES("the old menu\r\n", board.Menu());
  EXPECT_FALSE(board.tree.Exists("DOORS.BBS.KVTMP"));
}

}  // namespace
}  // namespace bb
