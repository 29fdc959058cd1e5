// A standard output that cannot take the console's bytes never fails a run: the database
// and the menu are still written, and the run still ends with status 0.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

struct StdoutCase {
  const char* name;
  Stdout to;
};

class UnwritableConsole : public ::testing::TestWithParam<StdoutCase> {};

TEST_P(UnwritableConsole, RunStillDoesItsWork) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  const Config config = Config::For(Dialect::PCBoard);
  board.WriteConfig(config);
  board.WriteCaller("JOHN SMITH");
  std::vector<Door> doors(40, Door{"A DOOR", "", 1, 1, 1, 1, 1});
  const Bytes before = Database(41, doors);
  board.WriteDatabase(before);

  RunOptions options;
  options.cwd = board.tree.Root();
  options.frozenTime = kDefaultTime;
  options.stdoutTo = GetParam().to;
  RunResult run = RunKorvanel({"1", "kv", "pcboard.sys"}, options);
  EXPECT_EQ(run.status, 0) << run.err;

  const Door used{"A DOOR", "JOHN SMITH", 2, 14, 5, 3, 14};
  EXPECT_BYTES(WithSlot(before, 2, DoorText(used)), board.Database());
  std::vector<MenuRow> rows{RowOf(1, used)};
  for (unsigned n = 2; n <= 40; ++n) rows.push_back(RowOf(n, doors[n - 1]));
  EXPECT_BYTES(MenuModel(config).Whole(rows), board.Menu());
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG"));
}

TEST_P(UnwritableConsole, FailureIsStillLogged) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);  // no configuration
  RunOptions options;
  options.cwd = board.tree.Root();
  options.frozenTime = kDefaultTime;
  options.stdoutTo = GetParam().to;
  RunResult run = RunKorvanel({"1", "kv", "pcboard.sys"}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(LogRecord(53, "File KV\\KORVANEL.CFG not found"), board.Log());
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnwritableConsole,
                         ::testing::Values(StdoutCase{"Closed", Stdout::kClosed},
                                           StdoutCase{"DiskFull", Stdout::kDiskFull},
                                           StdoutCase{"BrokenPipe", Stdout::kBrokenPipe}),
                         [](const ::testing::TestParamInfo<StdoutCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace bb
