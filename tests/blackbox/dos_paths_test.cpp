// The board passes DOS-style paths in capitals; they are found on a Linux file system
// whose names are in any case, and names that do not exist yet keep their spelling.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

struct Tree {
  Board board{Dialect::Wildcat};
  Config config = Config::For(Dialect::Wildcat);
  Bytes db = Database(2, {Door{"D", "", 1, 1, 1, 1, 1}});
  Door used{"D", "JOHN SMITH", 2, 14, 5, 3, 14};
};

TEST(DosPaths, LowerCaseDirectoryAndFilesFoundThroughCapitals) {
  REQUIRE_FAKETIME();
  Tree t;
  t.board.tree.MakeDir("bbs/node1");
  t.board.tree.Write("kv/korvanel.cfg", t.config.Text());
  t.board.tree.Write("kv/Korvanel.Dat", t.db);
  t.board.tree.Write("bbs/node1/userinfo.dat", "JOHN SMITH\r\n");
  RunResult run = t.board.RunArgs({"1", "kv", "bbs\\node1\\userinfo.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(NormalOut(2), run.out);
  EXPECT_BYTES(WithSlot(t.db, 2, DoorText(t.used)), t.board.tree.Read("kv/Korvanel.Dat"));
  EXPECT_FALSE(t.board.tree.Exists("kv/KORVANEL.DAT"));
}

TEST(DosPaths, AbsoluteProgramDirectoryInCapitals) {
  REQUIRE_FAKETIME();
  Tree t;
  t.board.WriteConfig(t.config);
  t.board.WriteDatabase(t.db);
  t.board.WriteCaller("JOHN SMITH");
  const std::string dir = t.board.tree.Path("kv");
  RunResult run = t.board.RunArgs({"1", dir, t.board.tree.Path("userinfo.dat")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(WithSlot(t.db, 2, DoorText(t.used)), t.board.Database());
  EXPECT_BYTES(MenuModel(t.config).Whole({RowOf(1, t.used)}), t.board.Menu());
}

TEST(DosPaths, DriveLetterWithoutSeparatorIsRelative) {
  REQUIRE_FAKETIME();
  Tree t;
  t.board.WriteConfig(t.config);
  t.board.WriteDatabase(t.db);
  t.board.WriteCaller("JOHN SMITH");
  const std::string drive = kv::support::TreeDrive("c:");
  RunResult run = t.board.RunArgs({"1", drive + "kv", drive + "userinfo.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(WithSlot(t.db, 2, DoorText(t.used)), t.board.Database());
}

TEST(DosPaths, MissingNamesAreCreatedAsWritten) {
  REQUIRE_FAKETIME();
  Tree t;
  t.board.tree.MakeDir("Menus");
  t.config.Line(2) = "menus\\Doors.Bbs";
  t.board.WriteConfig(t.config);
  t.board.WriteDatabase(t.db);
  t.board.WriteCaller("JOHN SMITH");
  RunResult run = t.board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(MenuModel(t.config).Whole({RowOf(1, t.used)}), t.board.tree.Read("Menus/Doors.Bbs"));
}

TEST(DosPaths, ExistingLogUnderAnotherCaseIsAppendedTo) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.tree.Write("kv/error.log", "earlier\r\n");
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES("earlier\r\n" + LogRecord(53, "File KV\\KORVANEL.CFG not found"), board.tree.Read("kv/error.log"));
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG"));
}

TEST(DosPaths, ProgramDirectoryWithTrailingBackslash) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  RunResult run = board.RunArgs({"1", "kv\\", "pcboard.sys"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(LogRecord(53, "File KV\\\\KORVANEL.CFG not found"), board.Log());
}

}  // namespace
}  // namespace bb
