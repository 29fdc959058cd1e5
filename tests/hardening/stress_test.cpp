// Many nodes at once on one board: 32 processes, each running korvanel 25 times in a row on
// the same KORVANEL.DAT and the same menu file, the doors they use mixed so that several
// nodes often update one door together. Afterwards no use is lost, every slot is whole, the
// menu is one complete pass, and ERROR.LOG (if a run failed at all) holds whole records.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "support/menu_model.h"

namespace hd {
namespace {

constexpr int kNodes = 32;
// Under Wine every file call of every node goes through one wineserver, which serves them
// one at a time: with 32 nodes a menu pass waits past the ten seconds of a lock for want of
// the server, not of the other nodes. The Windows programs are run on 8.
int NodesToRun() { return kv::support::ProgramsForWindows() ? 8 : kNodes; }
constexpr int kRunsPerNode = 25;
constexpr unsigned kDoorCount = 41;  // doors 1 to 40 are listed
const std::vector<unsigned> kUsedDoors = {1, 2, 3, 4, 5, 7, 16, 17, 33, 40};
const std::set<unsigned> kDeletedDoors = {7, 23};

unsigned DoorOf(int node, int run) {
  return kUsedDoors[static_cast<std::size_t>(node * 3 + run * 7 + (node ^ run)) % kUsedDoors.size()];
}

Bytes NodeName(int node) {
  char name[32];
  std::snprintf(name, sizeof name, "NODE %02d CALLER", node);
  return name;
}

std::string NodeCallerFile(int node) {
  char name[32];
  std::snprintf(name, sizeof name, "node%02d.usr", node);
  return name;
}

std::vector<Door> StressDoors() {
  std::vector<Door> doors;
  for (unsigned n = 1; n < kDoorCount; ++n) {
    Door door;
    door.description = kDeletedDoors.count(n) ? "DELETED" : "Door number " + std::to_string(n);
    door.lastUser = "NOBODY YET";
    // Counts that carry into the next digit byte on their first use, and one that starts at 0.
    door.popularity = n == 3 ? 99 : n == 4 ? 9999 : n == 5 ? 0 : n * 137 % 5000;
    door.hour = static_cast<int>(n % 24);
    door.minute = static_cast<int>(n % 60);
    door.month = static_cast<int>(1 + n % 12);
    door.day = static_cast<int>(1 + n % 28);
    doors.push_back(door);
  }
  return doors;
}

// What one node does: wait for the start, then its runs one after another, each one's
// standard output kept in out/<node>-<run>, its exit status in the node's result file.
// Runs in a forked child: plain system calls only, no test macros; each run's child only
// redirects, enters the board and execs what was made before its fork.
[[noreturn]] void Node(const Tree& tree, int node, int startFd, const std::vector<std::string> (&args)[kRunsPerNode],
                       bool asNobody) {
  char byte;
  while (::read(startFd, &byte, 1) > 0) {
  }
  ::close(startFd);
  const std::string results = tree.Path("out/node" + std::to_string(node) + ".status");
  int resultsFd = ::open(results.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string root = tree.Root();
  std::vector<std::string> environment = kv::support::ChildEnvironment("UTC");
  const std::vector<char*> rawEnvironment = kv::support::NullTerminated(environment);
  for (int run = 0; run < kRunsPerNode; ++run) {
    const std::string out = tree.Path("out/" + std::to_string(node) + "-" + std::to_string(run));
    std::vector<std::string> words;
    if (asNobody) words = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    for (const std::string& word : kv::support::DefaultLauncher()) words.push_back(word);
    words.push_back(KorvanelBinary());
    words.insert(words.end(), args[run].begin(), args[run].end());
    const std::string file = kv::support::ProgramFile(words[0]);
    const std::vector<char*> argv = kv::support::NullTerminated(words);
    pid_t child = ::fork();
    if (child == 0) {
      int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int nullFd = ::open("/dev/null", O_RDWR);
      if (outFd < 0 || nullFd < 0 || ::dup2(nullFd, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(nullFd, 2) < 0) _exit(120);
      ::close_range(3, ~0u, 0);
      if (::chdir(root.c_str()) != 0) _exit(121);
      ::execve(file.c_str(), argv.data(), rawEnvironment.data());
      _exit(122);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const std::string line = std::to_string(code) + "\n";
    if (::write(resultsFd, line.data(), line.size()) < 0) _exit(123);
  }
  ::close(resultsFd);
  _exit(0);
}

// Starts every node at once, waits for all of them; the exit status of every run, by node.
// With `mixUsers`, every odd node runs as nobody.
std::vector<std::vector<int>> RunNodes(const Tree& tree, int nodes,
                                       const std::vector<std::string> (*args)[kRunsPerNode], bool mixUsers = false) {
  tree.MakeDir("out");
  int start[2];
  EXPECT_EQ(::pipe2(start, O_CLOEXEC), 0);
  std::vector<pid_t> pids;
  for (int node = 0; node < nodes; ++node) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(start[1]);
      Node(tree, node, start[0], args[node], mixUsers && node % 2 == 1);
    }
    pids.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);  // every node starts now
  for (pid_t pid : pids) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a node failed to run: " << status;
  }
  std::vector<std::vector<int>> statuses(static_cast<std::size_t>(nodes));
  for (int node = 0; node < nodes; ++node) {
    std::ifstream in(tree.Path("out/node" + std::to_string(node) + ".status"));
    for (int code; in >> code;) statuses[static_cast<std::size_t>(node)].push_back(code);
  }
  return statuses;
}

// The menu one whole pass over `database` gives, as the tests' own model of the layout has it.
Bytes MenuOf(const Bytes& database, const std::vector<Bytes>& configLines) {
  std::vector<kv::support::MenuRow> rows;
  for (unsigned n = 1; n < kDoorCount; ++n) {
    if (kDeletedDoors.count(n)) continue;
    const Bytes text = database.substr(n * 56 + 2, 54);
    const auto digit = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    Door door;
    door.description = text.substr(0, 25);
    door.lastUser = text.substr(25, 22);
    door.popularity = digit(47) * 10000u + digit(48) * 100u + digit(49);
    door.hour = digit(50), door.minute = digit(51), door.month = digit(52), door.day = digit(53);
    rows.push_back(kv::support::RowOf(n, door));
  }
  return kv::support::MenuModel(kv::support::Config::FromLines(configLines)).Whole(rows);
}

// No use lost: every door's count grew by exactly its uses; every slot whole.
void ExpectEveryUseCounted(const Bytes& database, const Bytes& initial, const std::vector<Door>& doors,
                           std::map<unsigned, std::set<Bytes>>& usersOf, std::map<unsigned, unsigned>& uses) {
  ASSERT_EQ(database.size(), initial.size());
  EXPECT_BYTES(initial.substr(0, 56), database.substr(0, 56));
  for (unsigned n = 1; n < kDoorCount; ++n) {
    const Bytes slot = database.substr(n * 56, 56);
    const Door& door = doors[n - 1];
    SCOPED_TRACE("door " + std::to_string(n));
    if (!usersOf.count(n)) {
      EXPECT_BYTES(initial.substr(n * 56, 56), slot);
      continue;
    }
    ASSERT_EQ(slot.substr(0, 2), Bytes("\x36\x00", 2));
    EXPECT_BYTES(Padded(door.description, 25), slot.substr(2, 25));
    EXPECT_TRUE(usersOf[n].count(slot.substr(27, 22))) << Escaped(slot.substr(27, 22)) << " never used it";
    const auto digit = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(slot[at])); };
    for (std::size_t at = 49; at <= 51; ++at) EXPECT_LT(digit(at), 100u);
    EXPECT_EQ(digit(49) * 10000 + digit(50) * 100 + digit(51), door.popularity + uses[n]);
    EXPECT_LE(digit(52), 23u);
    EXPECT_LE(digit(53), 59u);
    EXPECT_TRUE(digit(54) >= 1 && digit(54) <= 12);
    EXPECT_TRUE(digit(55) >= 1 && digit(55) <= 31);
  }
}

// The board every node uses: the stress doors, an old menu, and each node's caller file and
// runs (node N's runs take turns over its doors), with the callers each door may get.
struct StressBoard {
  explicit StressBoard(int nodes) {
    tree.MakeDir("kv");
    tree.Write("kv/KORVANEL.CFG", ConfigText(configLines));
    tree.Write("kv/KORVANEL.DAT", initial);
    tree.Write("DOORS.BBS", kOldMenu);
    for (int node = 0; node < nodes; ++node) {
      tree.Write(NodeCallerFile(node), NodeName(node) + "\n");
      for (int run = 0; run < kRunsPerNode; ++run) {
        args[node][run] = {std::to_string(DoorOf(node, run)), "kv", NodeCallerFile(node)};
        usersOf[DoorOf(node, run)].insert(Padded(NodeName(node), 22));
      }
    }
  }

  Tree tree;
  const std::vector<Bytes> configLines = ConfigLines("DOORS.BBS");
  const std::vector<Door> doors = StressDoors();
  const Bytes initial = Database(kDoorCount, doors);
  std::vector<std::string> args[kNodes][kRunsPerNode];
  std::map<unsigned, std::set<Bytes>> usersOf;
};

TEST(ManyNodes, LoseNoUseAndLeaveOneWholeMenu) {
  const int nodes = NodesToRun();
  StressBoard board(nodes);
  Tree& tree = board.tree;
  const std::vector<Bytes>& configLines = board.configLines;
  const std::vector<Door>& doors = board.doors;
  const Bytes& initial = board.initial;
  const auto& args = board.args;
  auto& usersOf = board.usersOf;

  const std::vector<std::vector<int>> statuses = RunNodes(tree, nodes, args);

  // Every run ended with status 0: normally, or (were a wait ever to run out) after its
  // failure was reported. A use counts when the run got as far as the menu pass.
  std::map<unsigned, unsigned> uses;
  int failed = 0;
  const Bytes normal = NormalOut(kDoorCount);
  for (int node = 0; node < nodes; ++node) {
    ASSERT_EQ(statuses[static_cast<std::size_t>(node)].size(), static_cast<std::size_t>(kRunsPerNode));
    for (int run = 0; run < kRunsPerNode; ++run) {
      EXPECT_EQ(statuses[static_cast<std::size_t>(node)][static_cast<std::size_t>(run)], 0)
          << "node " << node << " run " << run;
      const Bytes out = tree.ReadIfAny("out/" + std::to_string(node) + "-" + std::to_string(run));
      if (out == normal) {
        ++uses[DoorOf(node, run)];
        continue;
      }
      ++failed;
      ADD_FAILURE() << "node " << node << " run " << run << " did not end normally: " << Escaped(out);
      if (out.find("Creating DOORS Menu") != Bytes::npos) ++uses[DoorOf(node, run)];
    }
  }

  const Bytes database = tree.ReadIfAny("kv/KORVANEL.DAT");
  ExpectEveryUseCounted(database, initial, doors, usersOf, uses);
  if (::testing::Test::HasFatalFailure()) return;

  // One whole pass: every listed door once, in order.
  const Bytes menu = tree.ReadIfAny("DOORS.BBS");
  std::vector<unsigned> rows;
  ASSERT_TRUE(ParseMenu(menu, configLines, &rows));
  std::vector<unsigned> listed;
  for (unsigned n = 1; n < kDoorCount; ++n) {
    if (!kDeletedDoors.count(n)) listed.push_back(n);
  }
  EXPECT_EQ(listed, rows);
  // With every run done, the last pass to write the menu read the database after every
  // update that any run made: the menu shows the database as it is now.
  if (failed == 0) {
    EXPECT_BYTES(MenuOf(database, configLines), menu)
        << "the menu is whole but shows the database as it was before the last updates";
  }

  if (tree.Exists("kv/ERROR.LOG")) {
    std::vector<std::pair<int, Bytes>> records;
    EXPECT_TRUE(SplitRecords(tree.ReadIfAny("kv/ERROR.LOG"), &records)) << "ERROR.LOG holds a broken record";
    EXPECT_EQ(records.size(), static_cast<std::size_t>(failed));
  } else {
    EXPECT_EQ(failed, 0);
  }
}

// Passes of two users at once, root (a sysop's try-out) and the board's own user, take turns
// on the menu's temporary file as one user's passes do: none removes the file another is
// writing as a stranger's leftover, so none fails and no use is lost.
TEST(ManyNodes, TwoUsersTakeTurnsOnTheMenu) {
  if (kv::support::ProgramsForWindows()) GTEST_SKIP() << "the users of a board are POSIX's here";
  if (::geteuid() != 0 || !CanDropPrivileges()) GTEST_SKIP() << "needs root and setpriv to run nodes as two users";
  constexpr int kMixedNodes = 16;
  StressBoard board(kMixedNodes);
  Tree& tree = board.tree;
  const std::vector<Bytes>& configLines = board.configLines;
  const std::vector<Door>& doors = board.doors;
  const Bytes& initial = board.initial;
  const auto& args = board.args;
  auto& usersOf = board.usersOf;
  // The board is its user's, as init --owner leaves it.
  const struct passwd* nobody = ::getpwnam("nobody");
  const struct group* nogroup = ::getgrnam("nogroup");
  ASSERT_TRUE(nobody != nullptr && nogroup != nullptr);
  ASSERT_EQ(::chown(tree.Root().c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.Root())) {
    ASSERT_EQ(::lchown(entry.path().c_str(), nobody->pw_uid, nogroup->gr_gid), 0) << entry.path();
  }

  const std::vector<std::vector<int>> statuses = RunNodes(tree, kMixedNodes, args, true);

  std::map<unsigned, unsigned> uses;
  const Bytes normal = NormalOut(kDoorCount);
  int failed = 0;
  for (int node = 0; node < kMixedNodes; ++node) {
    ASSERT_EQ(statuses[static_cast<std::size_t>(node)].size(), static_cast<std::size_t>(kRunsPerNode));
    for (int run = 0; run < kRunsPerNode; ++run) {
      EXPECT_EQ(statuses[static_cast<std::size_t>(node)][static_cast<std::size_t>(run)], 0)
          << "node " << node << " run " << run;
      const Bytes out = tree.ReadIfAny("out/" + std::to_string(node) + "-" + std::to_string(run));
      if (out.find("Creating DOORS Menu") != Bytes::npos) ++uses[DoorOf(node, run)];
      if (out == normal || ++failed > 3) continue;  // the first few failures tell enough
      ADD_FAILURE() << "node " << node << " (" << (node % 2 ? "nobody" : "root") << ") run " << run
                    << " did not end normally: " << Escaped(out.substr(out.find("Creating DOORS Menu")));
    }
  }
  EXPECT_EQ(failed, 0) << "runs that failed, of " << kMixedNodes * kRunsPerNode;
  ExpectEveryUseCounted(tree.ReadIfAny("kv/KORVANEL.DAT"), initial, doors, usersOf, uses);
  std::vector<unsigned> rows;
  EXPECT_TRUE(ParseMenu(tree.ReadIfAny("DOORS.BBS"), configLines, &rows));
  EXPECT_FALSE(tree.Exists("kv/ERROR.LOG")) << "the failures' records are there";
  EXPECT_EQ(TemporaryMenus(tree), std::vector<std::string>{});
}

// Failures on many nodes at once: every record arrives whole and none is lost; the old
// end-of-file mark is cut away once, by whichever node comes first.
TEST(ManyNodes, FailingTogetherAppendWholeRecords) {
  constexpr int kFailingNodes = 16;
  Tree tree;
  tree.MakeDir("kv");
  tree.Write("kv/KORVANEL.CFG", ConfigText(ConfigLines("DOORS.BBS")));
  tree.Write("kv/KORVANEL.DAT", Database(kDoorCount, StressDoors()));
  const Bytes oldLog = LogRecord(62, "an earlier failure", "01-02-2023", "03:04:05");
  tree.Write("kv/ERROR.LOG", oldLog + "\x1A");
  std::vector<std::string> args[kNodes][kRunsPerNode];
  for (int node = 0; node < kFailingNodes; ++node) {
    for (int run = 0; run < kRunsPerNode; ++run) args[node][run] = {"1", "kv", "missing.usr"};
  }

  const std::vector<std::vector<int>> statuses = RunNodes(tree, kFailingNodes, args);
  for (const std::vector<int>& node : statuses) {
    EXPECT_EQ(node, std::vector<int>(kRunsPerNode, 0));
  }

  const Bytes log = tree.ReadIfAny("kv/ERROR.LOG");
  ASSERT_EQ(log.compare(0, oldLog.size(), oldLog), 0);
  std::vector<std::pair<int, Bytes>> records;
  ASSERT_TRUE(SplitRecords(log.substr(oldLog.size()), &records)) << Escaped(log.substr(oldLog.size(), 400));
  EXPECT_EQ(records.size(), static_cast<std::size_t>(kFailingNodes * kRunsPerNode));
  for (const auto& [code, message] : records) {
    EXPECT_EQ(code, 53);
    EXPECT_EQ(message, "File MISSING.USR not found");
  }
}

}  // namespace
}  // namespace hd
