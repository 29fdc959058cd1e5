// A door database that is missing or shorter than one slot ends the run with the setup
// message. A missing one is not left behind; a short one that is there (perhaps being
// restored at this very moment) is never deleted; nothing else is touched.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

struct SetupCase {
  const char* name;
  bool present;
  Bytes db;
};

class SetupEnd : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupEnd, ShowsTheMessageAndKeepsWhatWasThere) {
  REQUIRE_FAKETIME();
  for (Dialect dialect : {Dialect::PCBoard, Dialect::Wildcat}) {
    Board board(dialect);
    board.WriteConfig(Config::For(dialect));
    board.WriteCaller("JOHN SMITH");
    if (GetParam().present) board.WriteDatabase(GetParam().db);
    board.tree.Write("DOORS.BBS", "the old menu\r\n");
    const auto listingBefore = board.tree.Listing();
    const auto before = board.tree.Snapshot();

    RunResult run = board.Run("1");
    EXPECT_EQ(run.status, 0) << run.err;
    const Bytes expected = Banner() +
                           "  \xFE Reading User Information...\r\n"
                           "  \xFE Calculating Door Use...\r\n"
                           "  \xFE Please run SETUP first!\r\n" +
                           Rule(41) + "\r\n";
    EXPECT_BYTES(expected, run.out);
    EXPECT_EQ(GetParam().present, board.tree.Exists("kv/KORVANEL.DAT"));
    if (GetParam().present) {
      EXPECT_BYTES(GetParam().db, board.Database());
    }
    EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG"));
    EXPECT_BYTES("the old menu\r\n", board.Menu());
    EXPECT_EQ(listingBefore, board.tree.Listing());
    EXPECT_EQ(before, board.tree.Snapshot());  // every file's bytes as they were
  }
}

INSTANTIATE_TEST_SUITE_P(Databases, SetupEnd,
                         ::testing::Values(SetupCase{"Missing", false, ""}, SetupCase{"Empty", true, ""},
                                           SetupCase{"OneByte", true, "\x02"},
                                           SetupCase{"FiftyFiveBytes", true, SlotBytes(HeaderText(2)).substr(0, 55)}),
                         [](const ::testing::TestParamInfo<SetupCase>& row) { return std::string(row.param.name); });

TEST(SetupEndDatabase, FoundUnderAnotherCaseIsKeptAndNoOtherIsMade) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteCaller("JOHN SMITH");
  board.tree.Write("kv/korvanel.dat", "short");
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(Banner() + kReadingLine + kCalculatingLine + kSetupLines, run.out);
  EXPECT_EQ(board.tree.Listing(),
            (std::vector<std::string>{"kv/", "kv/KORVANEL.CFG", "kv/korvanel.dat", "pcboard.sys"}));
  EXPECT_BYTES("short", board.tree.Read("kv/korvanel.dat"));
}

}  // namespace
}  // namespace bb
