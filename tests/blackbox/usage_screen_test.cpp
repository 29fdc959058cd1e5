// A command tail with fewer than two blanks shows the usage screen and touches no file.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

const Bytes kUsageScreen = "InValid Command Line Parameters\r\n" + Rule(53) +
                           "\r\n"
                           "Usage:\r\n"
                           "KORVANEL [DoorNumber] [Path to Korvanel] [Path & CallerInfo File]\r\n"
                           "\r\n"
                           "Examples:\r\n"
                           "KORVANEL 1 C:\\WC30\\KV C:\\WC30\\WCWORK\\NODE1\\USERINFO.DAT\r\n"
                           "KORVANEL 1 C:\\PCB\\KV C:\\PCB\\PCBOARD.SYS\r\n" +
                           Rule(53) + "\r\n";

struct BadTail {
  const char* name;
  std::vector<std::string> args;
};

class UsageScreen : public ::testing::TestWithParam<BadTail> {};

TEST_P(UsageScreen, IsShownAndNoFileIsTouched) {
  // A complete board, so a tail that slipped through would visibly change something.
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  board.WriteDatabase(Database(2, {Door{"FIRST DOOR", "", 0, 0, 0, 1, 1}}));
  board.WriteCaller("JOHN SMITH");
  auto before = board.tree.Snapshot();

  RunOptions options;
  options.cwd = board.tree.Root();
  RunResult run = RunKorvanel(GetParam().args, options);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(kUsageScreen, run.out);
  EXPECT_EQ(before, board.tree.Snapshot());
}

INSTANTIATE_TEST_SUITE_P(BadTails, UsageScreen,
                         ::testing::Values(BadTail{"Empty", {}}, BadTail{"OneBlank", {""}},
                                           BadTail{"BlanksOnly", {"", "", "", ""}},
                                           BadTail{"BlanksInOneArgument", {"     "}}, BadTail{"NoBlank", {"7"}},
                                           BadTail{"OneBlank7Kv", {"7", "kv"}},
                                           BadTail{"LeadingBlanksThenOneBlank", {"", "", "7", "kv"}},
                                           BadTail{"TabIsNoSeparator", {"7\tkv", "pcboard.sys"}},
                                           BadTail{"CarriageReturnEndsTheTail", {"7", "kv\rX", "pcboard.sys"}},
                                           BadTail{"TrailingBlankAfterNoBlank", {"7kv", ""}}),
                         [](const ::testing::TestParamInfo<BadTail>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace bb
