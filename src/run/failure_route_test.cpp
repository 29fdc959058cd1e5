#include "run/failure_route.h"

#include <gtest/gtest.h>

#include "errors/code_table.h"
#include "support/fixed_clock.h"
#include "support/scratch_tree.h"
#include "support/sinks.h"

namespace kv {
namespace {

struct Route {
  support::StringSink out;
  std::unique_ptr<Console> console = MakePlainConsole(out);
  Channels files{RealDisk()};
  support::FixedClock clock{ClockReading{2024, 3, 14, 14, 5, 9, 20}};
  support::RecordingSystemLog systemLog;

  int Report(int code, const std::string& programDirectory) {
    const int status = ReportFailure(code, {*console, files, clock, out, programDirectory, {}, &systemLog});
    console->Flush();
    return status;
  }
};

// The board may send standard output away, so the line that says nothing was logged goes
// to the system's log as well, word for word.
TEST(FailureRoute, AFailureErrorLogCannotTakeGoesToTheSystemLogToo) {
  support::ScratchTree tree;
  Route route;
  EXPECT_EQ(route.Report(code::kFileNotFound, tree / "MISSING"), 255);
  ASSERT_EQ(route.systemLog.lines.size(), 1u);
  const std::string& line = route.systemLog.lines[0];
  EXPECT_EQ(line.rfind("Path not found while writing ", 0), 0u) << line;
  EXPECT_NE(line.find(" to report error 53"), std::string::npos) << line;
  const std::string& out = route.out.bytes();
  EXPECT_EQ(out.substr(out.size() - line.size() - 4), "\r\n" + line + "\r\n");
}

TEST(FailureRoute, AFailureLoggedInErrorLogLeavesTheSystemLogAlone) {
  support::ScratchTree tree;
  Route route;
  EXPECT_EQ(route.Report(code::kFileNotFound, tree.path()), 0);
  EXPECT_TRUE(tree.Exists("ERROR.LOG"));
  EXPECT_TRUE(route.systemLog.lines.empty());
}

}  // namespace
}  // namespace kv
