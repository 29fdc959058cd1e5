// Another Windows program holding one of the run's files open with no sharing at all, as an
// editor or a backup may: the run's open meets a sharing violation, which is code 70, and
// every file stays as far as the run got. Share modes are Windows' own: these tests run for
// the Windows programs only.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace hd {
namespace {

struct HeldFile {
  const char* name;
  const char* path;  // the file held, in the tree
  Stage stage;       // where the run stops
  bool used;         // the use was recorded before the run met the file
};

void PrintTo(const HeldFile& held, std::ostream* out) { *out << held.name; }

class HeldWithoutSharing : public ::testing::TestWithParam<HeldFile> {};

TEST_P(HeldWithoutSharing, IsCode70AndTheFilesStayAsFarAsTheRunGot) {
  REQUIRE_WINDOWS_HOLDER();
  const HeldFile& held = GetParam();
  Board board;
  const Bytes database = board.Database();
  RunResult run;
  {
    HeldUnshared holder(board.tree, held.path);
    run = board.Run();
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(ErrorOut(held.stage, "Permission Denied"), run.out);
  EXPECT_TRUE(HoldsOneNewRecord(board.Log(), "", 70, "Permission Denied", run));
  if (held.used) {
    EXPECT_TRUE(UsedOnce(database, board.Database(), 1, kCaller, run));
  } else {
    EXPECT_BYTES(database, board.Database());
  }
  EXPECT_BYTES(kOldMenu, board.tree.ReadIfAny("DOORS.BBS"));
  EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, HeldWithoutSharing,
                         ::testing::Values(HeldFile{"CallerFile", "userinfo.dat", Stage::kReading, false},
                                           HeldFile{"Database", "kv/KORVANEL.DAT", Stage::kCalculating, false},
                                           // Neither renamed over nor written in place.
                                           HeldFile{"Menu", "DOORS.BBS", Stage::kMenu, true}),
                         [](const ::testing::TestParamInfo<HeldFile>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace hd
