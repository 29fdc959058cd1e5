// ERROR.LOG is appended to, except that an end-of-file mark 0x1A among its last 128 bytes
// is overwritten: the new record starts at the first such mark, and nothing of the old
// tail from there on survives.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

struct LogCase {
  const char* name;
  Bytes old;
  Bytes kept;  // what of the old log stands before the new record
};

class ErrorLogEofMark : public ::testing::TestWithParam<LogCase> {};

TEST_P(ErrorLogEofMark, NewRecordStartsWhereItShould) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);  // no KORVANEL.CFG: every run fails with code 53
  board.tree.Write("kv/ERROR.LOG", GetParam().old);
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(GetParam().kept + LogRecord(53, "File KV\\KORVANEL.CFG not found"), board.Log());
}

const Bytes kEarlier = "old record line one\r\nold record line two\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorLogEofMark,
    ::testing::Values(LogCase{"EmptyFile", "", ""}, LogCase{"NoMarkGrowsByTheRecord", kEarlier, kEarlier},
                      LogCase{"MarkAtTheEndIsOverwritten", kEarlier + "\x1A", kEarlier},
                      LogCase{"MarkAloneIsOverwritten", "\x1A", ""},
                      // A longer stale tail than the new record: all of it goes.
                      LogCase{"StaleTailBehindTheMarkIsCut", kEarlier + "\x1A" + Fill(120, 'z'), kEarlier},
                      LogCase{"FirstOfTwoMarksCounts", kEarlier + "\x1A" + "middle\x1A" + "tail", kEarlier},
                      LogCase{"MarkIsFirstOfLast128Bytes", kEarlier + "\x1A" + Fill(127, 'z'), kEarlier},
                      LogCase{"MarkJustBeforeLast128BytesIsKept", kEarlier + "\x1A" + Fill(128, 'z'),
                              kEarlier + "\x1A" + Fill(128, 'z')},
                      LogCase{"EarlyMarkIgnoredLateMarkCounts", "\x1A" + Fill(200, 'y') + "\x1A" + "zz",
                              "\x1A" + Fill(200, 'y')}),
    [](const ::testing::TestParamInfo<LogCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace bb
