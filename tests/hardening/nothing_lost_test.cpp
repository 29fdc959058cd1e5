// A live board loses nothing: a run started without its standard descriptors, a database
// being restored while nodes run, a menu path that names another file of the run, and a
// menu pass that fails half-way each leave every file whole. The menu is replaced as a
// whole: a failed pass leaves the old one as it was, and no temporary file stays behind.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace hd {
namespace {

const std::vector<unsigned> kListed = {1, 2};  // the board's door 3 is deleted
const Bytes kOldLog = LogRecord(62, "an earlier failure", "01-02-2023", "03:04:05");

std::vector<std::string> Names(const std::vector<std::pair<std::string, Bytes>>& snapshot) {
  std::vector<std::string> names;
  for (const auto& entry : snapshot) names.push_back(entry.first);
  return names;
}

// Everything in the tree but the database and the log.
std::vector<std::pair<std::string, Bytes>> OtherFiles(const Board& board) {
  std::vector<std::pair<std::string, Bytes>> files = board.tree.Snapshot();
  std::erase_if(files,
                [](const auto& entry) { return entry.first == "kv/KORVANEL.DAT" || entry.first == "kv/ERROR.LOG"; });
  return files;
}

Bytes Menu(const Board& board) { return board.tree.ReadIfAny("DOORS.BBS"); }

// ---- closed standard descriptors ----------------------------------------------------------

// A run started with ">&-" must not take the free descriptor 1 for one of its files: the
// console would be written into it.
class ClosedDescriptors : public ::testing::TestWithParam<std::vector<int>> {};

TEST_P(ClosedDescriptors, TheRunWritesOnlyItsOwnFiles) {
  Board board;
  const auto namesBefore = Names(board.tree.Snapshot());
  RunOptions options;
  options.closedDescriptors = GetParam();
  SKIP_UNLESS_RUN_CAN_BE_MADE(options);
  const RunResult run = board.Run(options);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(UsedOnce(board.InitialDatabase(), board.Database(), 1, kCaller, run));
  EXPECT_TRUE(WholePass(Menu(board), ConfigLines("DOORS.BBS"), kListed));
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());
  EXPECT_EQ(namesBefore, Names(board.tree.Snapshot()));
  EXPECT_BYTES(ConfigText(ConfigLines("DOORS.BBS")), board.tree.ReadIfAny("kv/KORVANEL.CFG"));
}

INSTANTIATE_TEST_SUITE_P(Standard, ClosedDescriptors, ::testing::Values(std::vector<int>{1}, std::vector<int>{0, 1, 2}),
                         [](const ::testing::TestParamInfo<std::vector<int>>& row) {
                           return row.param.size() == 1 ? std::string("OutputClosed") : std::string("AllThreeClosed");
                         });

// ---- the setup end ------------------------------------------------------------------------
// (A missing or short database and what the run leaves of the tree: the black-box suite's
// SetupEnd cases.)

// A restore as cp does it (create empty, then write) while a node loops: no run may delete
// the file between the two.
TEST(SetupEndRace, ARestoreWhileNodesRunIsNeverDeleted) {
  Board board;
  const std::string path = board.tree.Path("kv/KORVANEL.DAT");
  const Bytes content = board.InitialDatabase();
  std::atomic<bool> restoring{true};
  std::atomic<int> runs{0};
  std::thread node([&] {
    while (restoring) {
      board.Run();
      ++runs;
    }
  });

  constexpr int kRestores = 100;
  int lost = 0;
  for (int restore = 0; restore < kRestores; ++restore) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.data(), 30), 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(::write(fd, content.data() + 30, content.size() - 30), static_cast<ssize_t>(content.size() - 30));
    struct stat written, named;
    ASSERT_EQ(::fstat(fd, &written), 0);
    ::close(fd);
    if (::stat(path.c_str(), &named) != 0 || named.st_ino != written.st_ino) ++lost;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  restoring = false;
  node.join();
  std::printf("%d restores while %d runs went on; %d of them deleted\n", kRestores, runs.load(), lost);
  EXPECT_EQ(lost, 0) << "a run deleted the database while it was being restored";
  EXPECT_GT(runs, 0);
}

// ---- a menu path that names another file of the run ---------------------------------------

struct NamedFile {
  const char* name;
  Bytes line2;       // as written in the configuration
  const char* file;  // the file it names
  void (*setup)(const Board&);
  bool danglingLink = false;  // a link to a file not made yet, which Windows programs do not see
};

void PrintTo(const NamedFile& named, std::ostream* out) { *out << named.name; }

void Nothing(const Board&) {}
void OldLog(const Board& board) { board.tree.Write("kv/ERROR.LOG", kOldLog); }
void LinkTo(const Board& board, const char* target) {
  ASSERT_EQ(::symlink(target, board.tree.Path("MENU.LNK").c_str()), 0);
}

class MenuNamesAnotherFile : public ::testing::TestWithParam<NamedFile> {};

// Whatever the spelling or link, the pass refuses the file before touching it: the use
// is recorded, the named file keeps every byte.
TEST_P(MenuNamesAnotherFile, IsCode55AndTheFileIsUntouched) {
  const NamedFile& named = GetParam();
  if (named.danglingLink) SKIP_FOR_WINDOWS_PROGRAMS("Windows programs do not see a POSIX link to no file");
  Board board;
  board.WriteConfig(named.line2);
  named.setup(board);
  const Bytes logBefore = board.Log();
  const auto othersBefore = OtherFiles(board);

  const RunResult run = board.Run();

  SCOPED_TRACE(named.file);
  const Bytes message = "File already open (" + named.line2 + ")";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(ErrorOut(Stage::kMenu, message, 0), run.out);
  EXPECT_TRUE(HoldsOneNewRecord(board.Log(), logBefore, 55, message, run));
  EXPECT_TRUE(UsedOnce(board.InitialDatabase(), board.Database(), 1, kCaller, run));
  EXPECT_EQ(othersBefore, OtherFiles(board));
}

INSTANTIATE_TEST_SUITE_P(
    Files, MenuNamesAnotherFile,
    ::testing::Values(NamedFile{"ConfigurationInOtherCase", "kv\\korvanel.cfg", "kv/KORVANEL.CFG", Nothing},
                      NamedFile{"ConfigurationThroughLink", "MENU.LNK", "kv/KORVANEL.CFG",
                                [](const Board& b) { LinkTo(b, "kv/KORVANEL.CFG"); }},
                      NamedFile{"DatabaseThroughLink", "MENU.LNK", "kv/KORVANEL.DAT",
                                [](const Board& b) { LinkTo(b, "kv/KORVANEL.DAT"); }},
                      NamedFile{"DatabaseAsWritten", "KV\\KORVANEL.DAT", "kv/KORVANEL.DAT", Nothing},
                      NamedFile{"DatabaseInOtherCase", "kv/korvanel.dat", "kv/KORVANEL.DAT", Nothing},
                      NamedFile{"DatabaseByDetour", "KV\\..\\KV\\KORVANEL.DAT", "kv/KORVANEL.DAT", Nothing},
                      NamedFile{"ErrorLogByDetour", "KV\\..\\kv\\ERROR.LOG", "kv/ERROR.LOG", OldLog},
                      NamedFile{"ErrorLogThroughLink", "MENU.LNK", "kv/ERROR.LOG",
                                [](const Board& b) {
                                  OldLog(b);
                                  LinkTo(b, "kv/ERROR.LOG");
                                }},
                      // A log not made yet is refused all the same: later runs would append to the menu.
                      NamedFile{"ErrorLogNotMadeYet", "kv\\ERROR.LOG", "kv/ERROR.LOG", Nothing},
                      NamedFile{"ErrorLogNotMadeYetInOtherCase", "KV\\error.log", "kv/ERROR.LOG", Nothing},
                      NamedFile{"ErrorLogNotMadeYetThroughLink", "MENU.LNK", "kv/ERROR.LOG",
                                [](const Board& b) { LinkTo(b, "kv/ERROR.LOG"); }, true},
                      NamedFile{"CallerFileByDetour", "KV\\..\\USERINFO.DAT", "userinfo.dat", Nothing},
                      NamedFile{"CallerFileThroughLink", "MENU.LNK", "userinfo.dat",
                                [](const Board& b) { LinkTo(b, "userinfo.dat"); }}),
    [](const ::testing::TestParamInfo<NamedFile>& row) { return std::string(row.param.name); });

// (korvanel-setup refuses such a menu path too: the setup suite's Init.RefusesPathsKorvanelCannotUse
// and the check cases.)

// ---- a failed pass keeps the old menu -----------------------------------------------------

struct FailedPass {
  const char* name;
  void (*setup)(Board&);
  RunOptions options;
  unsigned ticks;
  int code;
  Bytes message;
};

void PrintTo(const FailedPass& pass, std::ostream* out) { *out << pass.name; }

void SetDatabaseByte(Board& board, std::size_t at, char value) {
  Bytes database = board.Database();
  database[at] = value;
  board.tree.Write("kv/KORVANEL.DAT", database);
}

RunOptions FileSizeLimit(long long bytes) {
  RunOptions options;
  options.fileSizeLimit = bytes;
  return options;
}

class FailedPassTest : public ::testing::TestWithParam<FailedPass> {};

TEST_P(FailedPassTest, ReportsAsBeforeAndLeavesTheOldMenuWhole) {
  const FailedPass& pass = GetParam();
  SKIP_UNLESS_RUN_CAN_BE_MADE(pass.options);
  Board board;
  pass.setup(board);
  const Bytes databaseBefore = board.Database();
  const auto othersBefore = OtherFiles(board);

  const RunResult run = board.Run(pass.options);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(ErrorOut(Stage::kMenu, pass.message, pass.ticks), run.out);
  EXPECT_TRUE(HoldsOneNewRecord(board.Log(), "", pass.code, pass.message, run));
  EXPECT_TRUE(UsedOnce(databaseBefore, board.Database(), 1, kCaller, run));
  EXPECT_BYTES(kOldMenu, Menu(board));
  EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
  EXPECT_EQ(othersBefore, OtherFiles(board));
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedPassTest,
                         ::testing::Values(
                             // Door 3's slot says 55 bytes: the pass stops reading it, after three ticks.
                             FailedPass{"BadLengthWord",
                                        [](Board& b) { SetDatabaseByte(b, 3 * 56, 55); },
                                        {},
                                        3,
                                        59,
                                        "Bad record length (DOORS.BBS)"},
                             // Door 2's popularity needs seven digits; its row is half-built when the pass stops.
                             FailedPass{"PopularityTooWide",
                                        [](Board& b) { SetDatabaseByte(b, 2 * 56 + 2 + 47, 100); },
                                        {},
                                        2,
                                        5,
                                        "Illegal function call (DOORS.BBS)"},
                             // The menu of 40 doors does not fit under the file size limit; the log's record does.
                             // The write is refused (no SIGXFSZ) and the run ends through the failure route.
                             FailedPass{"FileSizeLimit", [](Board& b) { b.UseDoors(NumberedDoors(40)); },
                                        FileSizeLimit(2048), 41, 61, "Disk Full"}),
                         [](const ::testing::TestParamInfo<FailedPass>& row) { return std::string(row.param.name); });

// ---- what the replacement keeps -----------------------------------------------------------

TEST(MenuReplaced, ALeftoverTemporaryFileIsReusedAndGone) {
  Board board;
  board.tree.Write("DOORS.BBS.KVTMP", "@CLS@half a menu from a run that was killed");
  const RunResult run = board.Run();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(NormalOut(4), run.out);
  EXPECT_TRUE(WholePass(Menu(board), ConfigLines("DOORS.BBS"), kListed));
  EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());
}

TEST(MenuReplaced, ASymbolicLinkStaysALinkAndItsTargetGetsTheMenu) {
  SKIP_FOR_WINDOWS_PROGRAMS("Wine shows a Linux symbolic link as the file it leads to, and MoveFileEx replaces it");
  Board board;
  board.tree.MakeDir("menus");
  board.tree.Write("menus/real.bbs", kOldMenu);
  board.tree.Remove("DOORS.BBS");
  ASSERT_EQ(::symlink("menus/real.bbs", board.tree.Path("DOORS.BBS").c_str()), 0);

  const RunResult run = board.Run();

  EXPECT_EQ(run.status, 0) << run.err;
  struct stat info;
  ASSERT_EQ(::lstat(board.tree.Path("DOORS.BBS").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a file";
  char target[64] = {};
  EXPECT_GT(::readlink(board.tree.Path("DOORS.BBS").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "menus/real.bbs");
  EXPECT_TRUE(WholePass(board.tree.ReadIfAny("menus/real.bbs"), ConfigLines("DOORS.BBS"), kListed));
  EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
}

TEST(MenuReplaced, ThePermissionBitsOwnerAndGroupStay) {
  SKIP_FOR_WINDOWS_PROGRAMS("Linux permission bits and owners; the Windows menu keeps its read-only attribute");
  Board board;
  board.tree.Chmod("DOORS.BBS", 0640);
  const std::string menu = board.tree.Path("DOORS.BBS");
  const bool root = ::geteuid() == 0 && ::getpwnam("nobody") != nullptr && ::getgrnam("nogroup") != nullptr;
  if (root) {
    ASSERT_EQ(::chown(menu.c_str(), ::getpwnam("nobody")->pw_uid, ::getgrnam("nogroup")->gr_gid), 0);
  }
  struct stat before;
  ASSERT_EQ(::stat(menu.c_str(), &before), 0);

  const RunResult run = board.Run();

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(WholePass(Menu(board), ConfigLines("DOORS.BBS"), kListed));
  struct stat after;
  ASSERT_EQ(::stat(menu.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  if (!root) std::printf("owner and group checked only as they were: not root, or no nobody/nogroup\n");
}

// A device is written in place, as it always was; nothing is created beside it.
TEST(MenuReplaced, ADeviceIsWrittenInPlace) {
  struct Device {
    const char* path;
    Bytes out;
    int code;  // 0: no record
  };
  for (const Device& device :
       {Device{"/dev/null", NormalOut(4), 0}, Device{"/dev/full", ErrorOut(Stage::kMenu, "Disk Full", 4), 61}}) {
    SCOPED_TRACE(device.path);
    Board board;
    board.WriteConfig(device.path);
    const RunResult run = board.Run();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_BYTES(device.out, run.out);
    if (device.code == 0) {
      EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());
    } else {
      EXPECT_TRUE(HoldsOneNewRecord(board.Log(), "", device.code, "Disk Full", run));
    }
    const std::string beside = std::string(device.path) + ".KVTMP";
    struct stat info;
    if (::lstat(beside.c_str(), &info) == 0) {
      ADD_FAILURE() << "the run left " << beside;
      ::unlink(beside.c_str());
    }
    EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
  }
}

// A directory that takes no new file, with a menu file that may be written: the menu is
// rewritten in place, and the log says so (a reader may have caught it half-written).
TEST(MenuReplaced, InADirectoryThatTakesNoNewFileItIsRewrittenInPlace) {
  REQUIRE_UNPRIVILEGED_RUNS();
  Board board;
  board.tree.Chmod("kv", 0777);
  board.tree.Chmod("kv/KORVANEL.DAT", 0666);
  board.tree.MakeDir("menus");
  board.tree.Write("menus/DOORS.BBS", kOldMenu, 0666);
  board.tree.Chmod("menus", 0555);
  board.WriteConfig("MENUS\\DOORS.BBS");
  RunOptions options;
  options.dropPrivileges = true;

  const RunResult run = board.Run(options);
  board.tree.Chmod("menus", 0755);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(NormalOut(4), run.out);
  EXPECT_TRUE(WholePass(board.tree.ReadIfAny("menus/DOORS.BBS"), ConfigLines("MENUS\\DOORS.BBS"), kListed));
  EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
  EXPECT_TRUE(HoldsOneNewRecord(board.Log(), "", 75,
                                "MENUS\\DOORS.BBS written in place: no whole replacement could be made", run));
}

// ---- the PCBoard caller file --------------------------------------------------------------

void WritePcbConfig(const Board& board) {
  std::vector<Bytes> lines = ConfigLines("DOORS.BBS");
  lines[0] = "PCB";
  board.tree.Write("kv/KORVANEL.CFG", ConfigText(lines));
}

// (A mistyped caller path: the black-box CallerNameFile.MissingPcboardSysIsCode53AndNothingIsCreated.)

// A file that is there but short is read with zeros for what it lacks, as before.
TEST(PcBoardCallerFile, ShortIsStillRead) {
  Board board;
  WritePcbConfig(board);
  board.tree.Write("pcboard.sys", "-1 0 38400");
  const RunResult run = board.RunArgs({"1", "kv", "pcboard.sys"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(NormalOut(4), run.out);
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());
}

// ---- one record, three lines --------------------------------------------------------------

// A line feed or an end-of-file mark in a quoted path would split the record, or cut it at
// the next append: in the log each control byte is a blank. The console shows the path as
// it came.
TEST(ErrorLogRecord, IsThreeLinesWhateverThePathHolds) {
  SKIP_FOR_WINDOWS_PROGRAMS("Windows takes no control character in a file name (code 64), so no message quotes one");
  Board board;
  const std::string path =
      "MIS\nSING\x1A"
      "FILE\x7F.DAT";
  const Bytes shown = "File " + path + " not found";
  const Bytes logged = "File MIS SING FILE .DAT not found";
  Bytes before;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    const RunResult result = board.RunArgs({"1", "kv", path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_BYTES(ErrorOut(Stage::kReading, shown), result.out);
    EXPECT_TRUE(HoldsOneNewRecord(board.Log(), before, 53, logged, result));
    before = board.Log();
  }
  std::vector<std::pair<int, Bytes>> records;
  EXPECT_TRUE(SplitRecords(board.Log(), &records)) << Escaped(board.Log());
  EXPECT_EQ(records, (std::vector<std::pair<int, Bytes>>{{53, logged}, {53, logged}}));
}

}  // namespace
}  // namespace hd
