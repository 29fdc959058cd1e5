// The menu seen from outside while runs rewrite it, on a board of 2,000 doors: a reader
// that takes no lock (a board showing the menu on another node) reads one whole pass every
// time, and a run killed at any moment leaves the old whole menu or the new one, the
// database with the door's use recorded or not, and at most one temporary file.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace hd {
namespace {

constexpr unsigned kDoors = 2000;

std::vector<unsigned> AllDoors() {
  std::vector<unsigned> doors(kDoors);
  std::iota(doors.begin(), doors.end(), 1u);
  return doors;
}

unsigned Popularity(const Bytes& database, unsigned door) {
  const Bytes digits = database.substr(door * 56 + 2 + 47, 3);
  return static_cast<unsigned char>(digits[0]) * 10000u + static_cast<unsigned char>(digits[1]) * 100u +
         static_cast<unsigned char>(digits[2]);
}

// The whole file as one read by path sees it: open, read to the end, close.
bool ReadByPath(const std::string& path, Bytes* content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  content->clear();
  char buffer[64 * 1024];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
    content->append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return true;
}

struct ReaderCase {
  const char* name;
  // Another user's file the runs cannot open stands at DOORS.BBS.KVTMP (the runs as nobody).
  bool foreignTemporary;
};

void PrintTo(const ReaderCase& readerCase, std::ostream* out) { *out << readerCase.name; }

class MenuReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(MenuReader, EveryReadIsOneWholePass) {
  const bool foreign = GetParam().foreignTemporary;
  if (foreign) {
    SKIP_FOR_WINDOWS_PROGRAMS("POSIX owners");
    REQUIRE_UNPRIVILEGED_RUNS();
  }
  const int kRuns = foreign ? 150 : 300;
  Board board;
  board.UseDoors(NumberedDoors(kDoors));
  const std::vector<Bytes> config = ConfigLines("DOORS.BBS");
  const RunResult first = board.Run();
  ASSERT_EQ(first.status, 0) << first.err;
  RunOptions options;
  if (foreign) {
    board.tree.Chmod(".", 0777);
    board.tree.Chmod("kv", 0777);
    board.tree.Chmod("kv/KORVANEL.DAT", 0666);
    board.tree.Chmod("DOORS.BBS", 0666);
    board.tree.Write("DOORS.BBS.KVTMP", "root's own\r\n", 0600);
    kv::support::SetLastChange(board.tree.Path("DOORS.BBS.KVTMP"), std::time(nullptr) - 3600);  // left an hour ago
    options.dropPrivileges = true;
  }
  const Bytes whole = board.tree.ReadIfAny("DOORS.BBS");
  ASSERT_TRUE(WholePass(whole, config, AllDoors()));
  // Every pass of this board has the same lines; only the used door's row changes.
  const std::size_t lines = static_cast<std::size_t>(std::count(whole.begin(), whole.end(), '\n'));
  const Bytes ending = whole.substr(whole.rfind("\r\n", whole.size() - 3) + 2);

  std::atomic<bool> running{true};
  long reads = 0, missing = 0, torn = 0;
  Bytes firstTorn;
  std::thread reader([&] {
    const std::string path = board.tree.Path("DOORS.BBS");
    Bytes menu;
    menu.reserve(whole.size() * 2);
    while (running) {
      if (!ReadByPath(path, &menu)) {
        ++missing;
        continue;
      }
      ++reads;
      // A quick look at every read; the full parse on every 64th and on any that looks wrong.
      const bool looksWhole = menu.rfind("@CLS@", 0) == 0 && menu.size() >= ending.size() &&
                              menu.compare(menu.size() - ending.size(), ending.size(), ending) == 0 &&
                              static_cast<std::size_t>(std::count(menu.begin(), menu.end(), '\n')) == lines;
      if (looksWhole && reads % 64 != 0) continue;
      ::testing::AssertionResult parsed = WholePass(menu, config, AllDoors());
      if (looksWhole && parsed) continue;
      if (torn++ == 0) firstTorn = std::to_string(menu.size()) + " bytes: " + parsed.message();
    }
  });

  int failedRuns = 0;
  std::string firstFailure;
  for (int run = 0; run < kRuns; ++run) {
    const RunResult result = board.Run(options);
    if (result.status != 0 || result.out != NormalOut(kDoors + 1)) {
      if (failedRuns++ == 0) {
        firstFailure = "status " + std::to_string(result.status) + ": " + Escaped(result.out) + Escaped(result.err);
      }
    }
  }
  running = false;
  reader.join();

  std::printf("%d runs; the reader read the menu %ld times: %ld torn, %ld found no file\n", kRuns, reads, torn,
              missing);
  EXPECT_EQ(failedRuns, 0) << "the first failed run, " << firstFailure;
  EXPECT_GT(reads, kRuns);
  EXPECT_EQ(torn, 0) << "the first torn read, " << firstTorn;
  EXPECT_EQ(missing, 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, MenuReader,
                         ::testing::Values(ReaderCase{"NothingInTheWay", false},
                                           ReaderCase{"ForeignTemporaryFile", true}),
                         [](const ::testing::TestParamInfo<ReaderCase>& row) { return std::string(row.param.name); });

TEST(KilledRuns, LoseAtMostTheirOwnUseAndLeaveAWholeMenu) {
  constexpr int kKills = 200;
  Board board;
  board.UseDoors(NumberedDoors(kDoors));
  const std::vector<Bytes> config = ConfigLines("DOORS.BBS");
  const Bytes initial = board.InitialDatabase();
  RunOptions options;
  options.cwd = board.tree.Root();
  const std::vector<std::string> args{"1", "kv", "userinfo.dat"};

  // How long a whole run takes here, from the start of the process to its end.
  std::vector<double> durations;
  for (int i = 0; i < 11; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = RunKorvanel(args, options);
    durations.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    ASSERT_EQ(run.status, 0) << run.err;
  }
  std::sort(durations.begin(), durations.end());
  const double typical = durations[durations.size() / 2];

  std::mt19937 random(20260321);
  std::uniform_real_distribution<double> moment(0.0, typical);
  int completed = 0, landed = 0, leftTemporary = 0, badCounts = 0, brokenMenus = 0, otherBytesChanged = 0, littered = 0;
  std::string firstProblem;
  auto problem = [&](const std::string& what) {
    if (firstProblem.empty()) firstProblem = what;
  };
  unsigned popularity = Popularity(board.Database(), 1);
  for (int kill = 0; kill < kKills; ++kill) {
    const auto start = std::chrono::steady_clock::now();
    const Started started = StartKorvanel(args, options);
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long>(moment(random))));
    ::kill(started.pid, SIGKILL);
    const RunResult run = Finish(started);
    const bool killed = run.status == 128 + SIGKILL;
    if (!killed) {
      ++completed;
      if (run.status != 0 || run.out != NormalOut(kDoors + 1))
        problem("a run that was not killed failed (status " + std::to_string(run.status) + "): " + Escaped(run.out) +
                Escaped(run.err));
    }

    const Bytes database = board.Database();
    const unsigned now = database.size() == initial.size() ? Popularity(database, 1) : ~0u;
    if (now == popularity + 1) {
      ++landed;
    } else if (now != popularity || !killed) {
      ++badCounts;
      problem("run " + std::to_string(kill) + ": popularity " + std::to_string(now) + " after " +
              std::to_string(popularity));
    }
    popularity = now;
    if (database.size() != initial.size() || database.compare(0, 56, initial, 0, 56) != 0 ||
        database.compare(2 * 56, Bytes::npos, initial, 2 * 56, Bytes::npos) != 0 ||
        database.compare(56, 2, "\x36\x00", 2) != 0) {
      ++otherBytesChanged;
      problem("run " + std::to_string(kill) + ": the database changed beyond door 1's slot");
    }
    if (::testing::AssertionResult whole = WholePass(board.tree.ReadIfAny("DOORS.BBS"), config, AllDoors()); !whole) {
      ++brokenMenus;
      problem("run " + std::to_string(kill) + ": " + whole.message());
    }
    const std::size_t temporaries = TemporaryMenus(board.tree).size();
    if (temporaries > 0) ++leftTemporary;
    if (temporaries > 1) {
      ++littered;
      problem("run " + std::to_string(kill) + ": " + std::to_string(temporaries) + " temporary menus");
    }
  }

  std::printf(
      "%d runs killed at random within %.0f us (a typical run): %d had already ended, %d landed the use, "
      "%d left a temporary menu; %d broken menus, %d wrong counts\n",
      kKills, typical, completed, landed, leftTemporary, brokenMenus, badCounts);
  EXPECT_EQ(brokenMenus, 0) << firstProblem;
  EXPECT_EQ(badCounts, 0) << firstProblem;
  EXPECT_EQ(otherBytesChanged, 0) << firstProblem;
  EXPECT_EQ(littered, 0) << firstProblem;
  EXPECT_TRUE(firstProblem.empty()) << firstProblem;
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());
  // A kill ends the program itself, not only the process started for it: nothing goes on
  // writing afterwards (a launcher that started the program apart would let it land later).
  const Bytes databaseAfter = board.Database();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_BYTES(databaseAfter, board.Database()) << "a killed run went on writing the database";

  if (KorvanelSetupBinary() == nullptr) {
    std::printf("korvanel-setup is not built: the database check is left out\n");
    return;
  }
  const RunResult check = RunProgram(KorvanelSetupBinary(), {"check", "kv"}, options);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

}  // namespace
}  // namespace hd
