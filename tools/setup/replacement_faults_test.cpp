// The commands that replace KORVANEL.CFG, run in this process on a disk that fails where a
// test says: whatever step fails, the sysop is told which file, the old file stays whole and
// no temporary file is left beside it.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "setup_error.h"
#include "support/faulty_disk.h"
#include "support/scratch_tree.h"

namespace kv::setup {
namespace {

using Call = support::FaultyDisk::Call;

int RunCommand(Disk& disk, const std::vector<std::string_view>& args) {
  const CommandSpec* command = FindCommand(args[0]);
  EXPECT_NE(command, nullptr) << args[0];
  return command->run(disk, ParseArguments(*command, std::span(args).subspan(1)));
}

TEST(ConfigurationReplacement, AFailedStepLeavesTheOldFileWhole) {
  struct Case {
    const char* name;
    bool init;  // init --force, which writes the database first (one write); else config
    Call call;
    DiskError error;
    int nth;
  };
  const Case cases[] = {
      {"config, disk full", false, Call::kWrite, DiskError::kDiskFull, 1},
      {"config, sync", false, Call::kSync, DiskError::kIoError, 1},
      {"config, rename", false, Call::kRename, DiskError::kAccessDenied, 1},
      {"init --force, disk full", true, Call::kWrite, DiskError::kDiskFull, 2},
      {"init --force, rename", true, Call::kRename, DiskError::kAccessDenied, 1},
  };
  const std::unique_ptr<Disk> system = MakeSystemDisk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::ScratchTree dir;
    const std::string board = dir / "kv";
    const std::string menu = dir / "DOORS.MNU";
    testing::internal::CaptureStdout();
    const int made = RunCommand(*system, {"init", board, "--board", "pcb", "--menu", menu});
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(made, 0);
    const std::string before = dir.Read("kv/KORVANEL.CFG");

    support::FaultyDisk disk(*system);
    disk.Inject(c.call, c.error, c.nth);
    const std::vector<std::string_view> args =
        c.init ? std::vector<std::string_view>{"init", board, "--board", "wildcat", "--menu", menu, "--force"}
               : std::vector<std::string_view>{"config", board, "--board", "wildcat"};
    testing::internal::CaptureStdout();
    try {
      RunCommand(disk, args);
      ADD_FAILURE() << "the command did not fail";
    } catch (const SetupError& error) {
      EXPECT_EQ(error.exitStatus, kExitProblem);
      EXPECT_EQ(error.message.rfind(board + "/KORVANEL.CFG: cannot write: ", 0), 0u) << error.message;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dir.Read("kv/KORVANEL.CFG"), before);
    EXPECT_FALSE(dir.Exists("kv/KORVANEL.CFG.KVTMP"));
  }
}

}  // namespace
}  // namespace kv::setup
