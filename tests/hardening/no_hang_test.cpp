// No run hangs, and no stalled run blocks another node: a console nobody reads holds no
// lock, a FIFO or a device where a file should be is refused at once, and a file of NUL
// bytes without end is given up on. Each run here has a watchdog: one that is still going
// long after it should have ended is killed and fails the test.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace hd {
namespace {

// A safety net, not a measure of speed: the verdicts are the runs' bytes and codes (a run that
// waited for a stalled node's lock would end with code 70), and a run still going after this
// long is one that blocks for good, on any machine however loaded.
constexpr int kWatchdogSeconds = 45;

unsigned Popularity(const Bytes& database, unsigned door) {
  const Bytes digits = database.substr(door * 56 + 2 + 47, 3);
  return static_cast<unsigned char>(digits[0]) * 10000u + static_cast<unsigned char>(digits[1]) * 100u +
         static_cast<unsigned char>(digits[2]);
}

// ---- a stalled console --------------------------------------------------------------------

// Node A's standard output is a pipe nobody reads, with room for A's lines up to
// " Calculating Door Use..." and no more: A stalls on its next console write. Node B then
// uses the same door and must not wait for anything A holds.
TEST(StalledConsole, HoldsNoLockAnotherNodeWaitsFor) {
  SKIP_FOR_WINDOWS_PROGRAMS(
      "the Wine launcher passes a pipe's output on through a file, so the program never "
      "stalls on the pipe");
  Board board;
  Screen screen;
  screen.Raw(Banner());
  screen.Write("  \xFE").WriteLine(" Reading User Information...");
  screen.Write("  \xFE").WriteLine(" Calculating Door Use...");
  const Bytes upToCalculating = screen.Out();

  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  if (::fcntl(pipeFds[1], F_SETPIPE_SZ, 4096) != 4096) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    GTEST_SKIP() << "cannot make a pipe of one page here";
  }
  // One page: what fits beside the filler is exactly A's first lines.
  const Bytes filler(4096 - upToCalculating.size(), 'F');
  ASSERT_EQ(::write(pipeFds[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));

  RunOptions stalled;
  stalled.cwd = board.tree.Root();
  stalled.stdoutFd = pipeFds[1];
  const Started a = StartKorvanel({"1", "kv", "userinfo.dat"}, stalled);
  ::close(pipeFds[1]);
  // A has filled the pipe and is stalled in its next write.
  int queued = 0;
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWatchdogSeconds);
       std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(std::chrono::milliseconds(1))) {  // how often to look, not a verdict
    if (::ioctl(pipeFds[0], FIONREAD, &queued) == 0 && queued == 4096) break;
  }
  EXPECT_EQ(queued, 4096) << "bytes in the pipe";
  ASSERT_TRUE(WaitUntilStalledWriting(a)) << "node A never stalled on its console";

  RunOptions watched;
  watched.timeoutSeconds = kWatchdogSeconds;
  const RunResult b = board.Run(watched);
  EXPECT_FALSE(b.hung) << "node B still waited after " << kWatchdogSeconds << " s for what stalled node A holds";
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_BYTES(NormalOut(4), b.out);
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());

  // Now A's console is read, and A finishes.
  Bytes drained;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    ASSERT_GT(got, 0);
    drained.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  const RunResult ra = Finish(a);
  EXPECT_EQ(ra.status, 0) << ra.err;
  EXPECT_BYTES(filler + NormalOut(4), drained);
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());

  const Bytes database = board.Database();
  EXPECT_EQ(Popularity(database, 1), board.doors[0].popularity + 2) << "a use was lost";
  EXPECT_BYTES(Padded(kCaller, 22), database.substr(56 + 2 + 25, 22));
}

// ---- FIFOs, devices and endless files -----------------------------------------------------

enum class Use { kNotCounted, kCounted };

struct NotAFile {
  const char* name;
  void (*setup)(const Board&);
  Stage stage;
  int code;
  Bytes message;
  Use use;
  const char* caller = "userinfo.dat";  // the caller file the run is given
  // A FIFO the run must refuse unopened (watched for opens), or nullptr.
  const char* fifo = nullptr;
};

void PrintTo(const NotAFile& c, std::ostream* out) { *out << c.name; }

void Fifo(const Board& board, const char* relative) {
  board.tree.Remove(relative);
  ASSERT_EQ(::mkfifo(board.tree.Path(relative).c_str(), 0666), 0);
}

void DevZero(const Board& board, const char* relative) {
  board.tree.Remove(relative);
  ASSERT_EQ(::symlink("/dev/zero", board.tree.Path(relative).c_str()), 0);
}

// NUL bytes and no line end for 16 GiB: a sparse file, so no disk space is used.
void EndlessNuls(const Board& board, const char* relative) {
  board.tree.Remove(relative);
  const int fd = ::open(board.tree.Path(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const int truncated = ::ftruncate(fd, 16LL << 30);
  ::close(fd);
  ASSERT_EQ(truncated, 0) << "this file system takes no sparse file of 16 GiB";
}

class NotAFileTest : public ::testing::TestWithParam<NotAFile> {};

TEST_P(NotAFileTest, EndsPromptlyWithItsCode) {
  const NotAFile& c = GetParam();
  Board board;
  c.setup(board);
  if (::testing::Test::HasFatalFailure()) return;
  const Bytes databaseBefore = board.Database();
  const Bytes menuBefore = board.tree.ReadIfAny("DOORS.BBS");

  // Any open of the FIFO, even one that does not block, is an event here. Windows has no
  // FIFOs: Wine shows one to the Windows programs as a file they may open to learn what it is.
  const bool watched = c.fifo != nullptr && !kv::support::ProgramsForWindows();
  const int watch = watched ? ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
  if (watched) {
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, board.tree.Path(c.fifo).c_str(), IN_OPEN), 0);
  }

  RunOptions options;
  options.timeoutSeconds = kWatchdogSeconds;
  const RunResult run = board.RunArgs({"1", "kv", c.caller}, options);

  if (watch >= 0) {
    alignas(inotify_event) char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << c.fifo << " was opened";
    ::close(watch);
  }
  ASSERT_FALSE(run.hung) << "still running after " << kWatchdogSeconds << " s: killed";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(ErrorOut(c.stage, c.message), run.out);
  EXPECT_TRUE(HoldsOneNewRecord(board.Log(), "", c.code, c.message, run));
  if (c.use == Use::kCounted) {
    EXPECT_TRUE(UsedOnce(databaseBefore, board.Database(), 1, kCaller, run));
  } else {
    EXPECT_BYTES(databaseBefore, board.Database());
  }
  EXPECT_BYTES(menuBefore, board.tree.ReadIfAny("DOORS.BBS"));
  EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NotAFileTest,
    ::testing::Values(NotAFile{"ConfigurationIsAFifo", [](const Board& b) { Fifo(b, "kv/KORVANEL.CFG"); },
                               Stage::kReading, 53, "File KV\\KORVANEL.CFG not found", Use::kNotCounted, "userinfo.dat",
                               "kv/KORVANEL.CFG"},
                      NotAFile{"CallerFileIsAFifo", [](const Board& b) { Fifo(b, "userinfo.dat"); }, Stage::kReading,
                               53, "File USERINFO.DAT not found", Use::kNotCounted, "userinfo.dat", "userinfo.dat"},
                      // The PCBoard record is opened for reading and writing, and is refused the same way.
                      NotAFile{"PcboardCallerFileIsAFifo", [](const Board& b) { Fifo(b, "PCBOARD.SYS"); },
                               Stage::kReading, 53, "File PCBOARD.SYS not found", Use::kNotCounted, "PCBOARD.SYS",
                               "PCBOARD.SYS"},
                      NotAFile{"MenuIsAFifo", [](const Board& b) { Fifo(b, "DOORS.BBS"); }, Stage::kMenu, 67,
                               "Too many files (DOORS.BBS)", Use::kCounted, "userinfo.dat", "DOORS.BBS"},
                      NotAFile{"ConfigurationIsDevZero", [](const Board& b) { DevZero(b, "kv/KORVANEL.CFG"); },
                               Stage::kReading, 53, "File KV\\KORVANEL.CFG not found", Use::kNotCounted},
                      NotAFile{"CallerFileIsDevZero", [](const Board& b) { DevZero(b, "userinfo.dat"); },
                               Stage::kReading, 53, "File USERINFO.DAT not found", Use::kNotCounted},
                      // A text read gives up after 1 MiB without a line.
                      NotAFile{"ConfigurationOfEndlessNuls", [](const Board& b) { EndlessNuls(b, "kv/KORVANEL.CFG"); },
                               Stage::kReading, 62, "Input past end of file (KV\\KORVANEL.CFG)", Use::kNotCounted},
                      NotAFile{"CallerFileOfEndlessNuls", [](const Board& b) { EndlessNuls(b, "userinfo.dat"); },
                               Stage::kReading, 62, "Input past end of file (USERINFO.DAT)", Use::kNotCounted}),
    [](const ::testing::TestParamInfo<NotAFile>& row) { return std::string(row.param.name); });

// The bound is on a read that finds no line: 2 MiB of NUL bytes alone are code 62, while
// half a MiB of them before the configuration's first line are skipped as always.
TEST(NulBytes, AreSkippedUpToTheBound) {
  struct Case {
    const char* name;
    Bytes config;
    Bytes out;
    int code;  // 0: no record
  };
  const Bytes message = "Input past end of file (KV\\KORVANEL.CFG)";
  for (const Case& c : {Case{"2 MiB alone", Bytes(2 << 20, '\0'), ErrorOut(Stage::kReading, message), 62},
                        Case{"512 KiB, then the lines", Bytes(512 << 10, '\0') + ConfigText(ConfigLines("DOORS.BBS")),
                             NormalOut(4), 0}}) {
    SCOPED_TRACE(c.name);
    Board board;
    board.tree.Write("kv/KORVANEL.CFG", c.config);
    RunOptions options;
    options.timeoutSeconds = kWatchdogSeconds;
    const RunResult run = board.Run(options);
    ASSERT_FALSE(run.hung) << "still running after " << kWatchdogSeconds << " s: killed";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_BYTES(c.out, run.out);
    if (c.code != 0) {
      EXPECT_TRUE(HoldsOneNewRecord(board.Log(), "", c.code, message, run));
      EXPECT_BYTES(board.InitialDatabase(), board.Database());
    } else {
      EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());
    }
  }
}

}  // namespace
}  // namespace hd
