// The menu's replacement against what others put in its way: a file planted at the temporary
// name (a link, a second name of another file, a FIFO, another user's file), a directory where
// that file cannot be removed, the writer waited for finishing first, a killed run's leftover,
// a chain or loop of links as the menu; and the failure route's own end when the disk fills or
// the path holds terminal sequences, and a database restored while the run looks for it.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "harness.h"
#include "files/channels.h"
#include "platform/console.h"
#include "run/run_sequence.h"
#include "support/failure_code.h"
#include "support/forwarding_disk.h"
#include "support/fixed_clock.h"
#include "support/sinks.h"

namespace hd {
namespace {

const std::vector<unsigned> kListed = {1, 2};  // the board's door 3 is deleted

ino_t InodeOf(const Tree& tree, const std::string& relative) {
  struct stat info;
  return ::lstat(tree.Path(relative).c_str(), &info) == 0 ? info.st_ino : 0;
}

// ---- a file planted at the temporary name ----------------------------------------------------

struct Planted {
  const char* name;
  // Puts something at DOORS.BBS.KVTMP; the file it must leave alone is kv/VICTIM.
  void (*plant)(const Board&);
};

void PrintTo(const Planted& planted, std::ostream* out) { *out << planted.name; }

const Bytes kVictim = "a file the run must never write\r\n";

void LinkToDatabase(const Board& board) {
  ASSERT_EQ(::symlink("kv/KORVANEL.DAT", board.tree.Path("DOORS.BBS.KVTMP").c_str()), 0);
}
void LinkToVictim(const Board& board) {
  ASSERT_EQ(::symlink("kv/VICTIM", board.tree.Path("DOORS.BBS.KVTMP").c_str()), 0);
}
void LinkToMissing(const Board& board) {
  ASSERT_EQ(::symlink("kv/NEWFILE", board.tree.Path("DOORS.BBS.KVTMP").c_str()), 0);
}
void SecondNameOfVictim(const Board& board) {
  ASSERT_EQ(::link(board.tree.Path("kv/VICTIM").c_str(), board.tree.Path("DOORS.BBS.KVTMP").c_str()), 0);
}
void Fifo(const Board& board) { ASSERT_EQ(::mkfifo(board.tree.Path("DOORS.BBS.KVTMP").c_str(), 0666), 0); }

class PlantedTemporary : public ::testing::TestWithParam<Planted> {};

// Whatever stands at the temporary name is taken away, never followed or written into: the
// menu is replaced whole, the database and the other file keep every byte, nothing is left.
TEST_P(PlantedTemporary, IsRemovedAndTheMenuMadeAnew) {
  SKIP_FOR_WINDOWS_PROGRAMS("POSIX links and FIFOs at the temporary name");
  Board board;
  board.tree.Write("kv/VICTIM", kVictim, 0600);
  GetParam().plant(board);
  const std::string victim = board.tree.Path("kv/VICTIM");
  struct stat before;
  ASSERT_EQ(::stat(victim.c_str(), &before), 0);

  const RunResult run = board.Run();

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(NormalOut(4), run.out);
  EXPECT_TRUE(WholePass(board.tree.ReadIfAny("DOORS.BBS"), ConfigLines("DOORS.BBS"), kListed));
  EXPECT_TRUE(UsedOnce(board.InitialDatabase(), board.Database(), 1, kCaller, run));
  EXPECT_BYTES(kVictim, board.tree.ReadIfAny("kv/VICTIM"));
  struct stat after;
  ASSERT_EQ(::stat(victim.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_FALSE(board.tree.Exists("kv/NEWFILE"));
  EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());
}

INSTANTIATE_TEST_SUITE_P(Files, PlantedTemporary,
                         ::testing::Values(Planted{"LinkToTheDatabase", LinkToDatabase},
                                           Planted{"LinkToAnotherFile", LinkToVictim},
                                           Planted{"LinkToNoFile", LinkToMissing},
                                           Planted{"SecondNameOfAnotherFile", SecondNameOfVictim},
                                           Planted{"Fifo", Fifo}),
                         [](const ::testing::TestParamInfo<Planted>& row) { return std::string(row.param.name); });

// korvanel-setup's menu command goes through the same replacement: a link planted at the
// temporary name is removed, and the database it leads to keeps every byte.
TEST(PlantedTemporarySetupMenu, TheLinkIsNotFollowed) {
  SKIP_FOR_WINDOWS_PROGRAMS("POSIX links at the temporary name");
  if (KorvanelSetupBinary() == nullptr) GTEST_SKIP() << "korvanel-setup is not built (KORVANEL_TOOLS off)";
  Board board;
  LinkToDatabase(board);
  const Bytes database = board.Database();
  RunOptions options;
  options.cwd = board.tree.Root();
  const RunResult menu = RunProgram(KorvanelSetupBinary(), {"menu", "kv"}, options);
  EXPECT_EQ(menu.status, 0) << menu.out << menu.err;
  EXPECT_BYTES(database, board.Database());
  EXPECT_TRUE(WholePass(board.tree.ReadIfAny("DOORS.BBS"), ConfigLines("DOORS.BBS"), kListed));
  EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
}

// Another user's file the run cannot open, in a directory the run may write: removed and made
// anew, so the menu is still replaced whole (it was written in place, unlogged).
TEST(ForeignTemporary, InAWritableDirectoryIsReplacedAndTheMenuStaysWhole) {
  SKIP_FOR_WINDOWS_PROGRAMS("POSIX owners");
  REQUIRE_UNPRIVILEGED_RUNS();
  Board board;
  board.tree.Chmod(".", 0777);
  board.tree.Chmod("kv", 0777);
  board.tree.Chmod("kv/KORVANEL.DAT", 0666);
  board.tree.Chmod("DOORS.BBS", 0666);
  board.tree.Write("DOORS.BBS.KVTMP", "root's own\r\n", 0600);
  kv::support::SetLastChange(board.tree.Path("DOORS.BBS.KVTMP"), std::time(nullptr) - 3600);  // left an hour ago
  const ino_t menuBefore = InodeOf(board.tree, "DOORS.BBS");
  RunOptions options;
  options.dropPrivileges = true;

  const RunResult run = board.Run(options);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(NormalOut(4), run.out);
  EXPECT_TRUE(WholePass(board.tree.ReadIfAny("DOORS.BBS"), ConfigLines("DOORS.BBS"), kListed));
  EXPECT_NE(InodeOf(board.tree, "DOORS.BBS"), menuBefore) << "the menu was written in place";
  EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());
}

// Another user's pass holds its temporary file locked: the run waits its turn as it would for
// a pass of its own user, and never takes that file away; once the other pass is done (its
// file gone, the lock let go) the run writes the menu. Both ways round: root's run finding the
// board user's file, and the board user's run finding root's, readable or not.
TEST(ForeignTemporary, LockedByAnotherUsersPassIsWaitedForNeverRemoved) {
  SKIP_FOR_WINDOWS_PROGRAMS("POSIX owners");
  REQUIRE_UNPRIVILEGED_RUNS();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make the other user's file";
  const struct passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  struct Case {
    const char* name;
    bool runAsNobody;
    bool fileOfNobody;
    mode_t mode;
  };
  for (const Case& c : {Case{"root's run, the board user's file", false, true, 0644},
                        Case{"the board user's run, root's file", true, false, 0644},
                        Case{"the board user's run, root's file it cannot read", true, false, 0600}}) {
    SCOPED_TRACE(c.name);
    Board board;
    board.tree.Chmod(".", 0777);
    board.tree.Chmod("kv", 0777);
    board.tree.Chmod("kv/KORVANEL.DAT", 0666);
    board.tree.Chmod("DOORS.BBS", 0666);
    const std::string held = board.tree.Path("DOORS.BBS.KVTMP");
    board.tree.Write("DOORS.BBS.KVTMP", "", c.mode);
    if (c.fileOfNobody) {
      ASSERT_EQ(::chown(held.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const ino_t inode = InodeOf(board.tree, "DOORS.BBS.KVTMP");
    const int fd = ::open(held.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
    RunOptions options;
    options.cwd = board.tree.Root();
    options.dropPrivileges = c.runAsNobody;
    const Started started = StartKorvanel({"1", "kv", "userinfo.dat"}, options);

    EXPECT_TRUE(WaitUntilWaitingForALock(started)) << "the run never waited for the other pass";
    EXPECT_EQ(InodeOf(board.tree, "DOORS.BBS.KVTMP"), inode) << "the run took away the file another pass holds";
    ::unlink(held.c_str());  // the other pass is done
    ::close(fd);
    const RunResult run = Finish(started);

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_BYTES(NormalOut(4), run.out);
    EXPECT_TRUE(UsedOnce(board.InitialDatabase(), board.Database(), 1, kCaller, run));
    EXPECT_TRUE(WholePass(board.tree.ReadIfAny("DOORS.BBS"), ConfigLines("DOORS.BBS"), kListed));
    EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
    EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG")) << Escaped(board.Log());
  }
}

// Where it cannot be removed (a sticky directory), the pass fails, logged, with the old menu
// as it was: never written in place unseen.
TEST(ForeignTemporary, ThatCannotBeRemovedFailsLoggedAndKeepsTheOldMenu) {
  SKIP_FOR_WINDOWS_PROGRAMS("POSIX owners");
  REQUIRE_UNPRIVILEGED_RUNS();
  Board board;
  board.tree.Chmod(".", 01777);
  board.tree.Chmod("kv", 0777);
  board.tree.Chmod("kv/KORVANEL.DAT", 0666);
  board.tree.Chmod("DOORS.BBS", 0666);
  board.tree.Write("DOORS.BBS.KVTMP", "root's own\r\n", 0600);
  kv::support::SetLastChange(board.tree.Path("DOORS.BBS.KVTMP"), std::time(nullptr) - 3600);  // left an hour ago
  RunOptions options;
  options.dropPrivileges = true;

  const RunResult run = board.Run(options);
  board.tree.Chmod(".", 0755);

  const Bytes message =
      "Path/File Access Error (DOORS.BBS.KVTMP: another user's file, which this run's user may not remove, stands "
      "where each run writes the new menu: remove it)";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(ErrorOut(Stage::kMenu, message, 0), run.out);
  EXPECT_TRUE(HoldsOneNewRecord(board.Log(), "", 75, message, run));
  EXPECT_BYTES(kOldMenu, board.tree.ReadIfAny("DOORS.BBS"));
  EXPECT_BYTES("root's own\r\n", board.tree.ReadIfAny("DOORS.BBS.KVTMP"));
}

// A menu that is a mount point of its own (a file bind-mounted over it) cannot be renamed over
// (EBUSY): the new menu is copied over it in place, and the log says so.
TEST(BindMountedMenu, IsWrittenInPlaceAndLogged) {
  SKIP_FOR_WINDOWS_PROGRAMS("a Linux bind mount");
  REQUIRE_WRITE_PROTECT();
  Board board;
  board.tree.Write("BOUND", "the file mounted over the menu\r\n");
  RunOptions options;
  options.launcher = {};
  options.cwd = board.tree.Root();
  const std::string script =
      "mount --bind BOUND DOORS.BBS && exec " + std::string(KorvanelBinary()) + " 1 kv userinfo.dat";
  const RunResult run = RunProgram(kv::support::ProgramFile("unshare"), {"-m", "sh", "-c", script}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(NormalOut(4), run.out);
  EXPECT_TRUE(WholePass(board.tree.ReadIfAny("BOUND"), ConfigLines("DOORS.BBS"), kListed));
  EXPECT_TRUE(
      HoldsOneNewRecord(board.Log(), "", 75, "DOORS.BBS written in place: no whole replacement could be made", run));
  EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
}

// ---- the failure route's own end --------------------------------------------------------------

// A disk that fills while the record is appended (here a file-size limit just past the old
// log) leaves the log as it was: a record is whole or absent, never a fragment.
TEST(FullDiskAndTheLog, ATornRecordIsCutBack) {
  SKIP_FOR_WINDOWS_PROGRAMS("RLIMIT_FSIZE");
  Board board;
  // Longer than all the run shows, whose standard output goes to a file under the same limit.
  Bytes oldLog;
  for (int record = 0; record < 40; ++record)
    oldLog += LogRecord(53, "File OLD.DAT not found", "01-02-2024", "03:04:05");
  board.tree.Write("kv/ERROR.LOG", oldLog);
  board.tree.Remove("userinfo.dat");
  RunOptions options;
  options.fileSizeLimit = static_cast<long long>(oldLog.size()) + 20;

  const RunResult run = board.Run(options);

  EXPECT_EQ(run.status, 255);
  EXPECT_NE(run.out.find("\r\nDisk full while writing KV\\ERROR.LOG"), Bytes::npos) << Escaped(run.out);
  EXPECT_BYTES(oldLog, board.Log());
}

struct InTree {
  explicit InTree(const Tree& tree) : saved(std::filesystem::current_path()) {
    std::filesystem::current_path(tree.Root());
  }
  ~InTree() { std::filesystem::current_path(saved); }
  std::filesystem::path saved;
};

const kv::ClockReading kNow{2024, 3, 14, 14, 5, 9, 20};

Bytes RunInProcess(const Board& board, kv::Disk& disk, const Bytes& commandLine, bool terminal, int* status) {
  InTree inTree(board.tree);
  kv::support::StringSink sink;
  {
    std::unique_ptr<kv::Console> console =
        terminal ? kv::MakeTerminalConsole(sink, 25, true) : kv::MakePlainConsole(sink);
    kv::Channels files(disk);
    kv::support::FixedClock clock(kNow);
    *status = kv::RunKorvanel(commandLine, *console, files, clock, sink);
    console->Flush();
  }
  return sink.bytes();
}

// A program directory holding a terminal's control sequence: the route's last line shows it
// as the terminal console shows every byte, as a glyph, and never sends the sequence.
TEST(RouteFailureLine, OnATerminalShowsControlBytesAsGlyphs) {
  Board board;
  int status = 0;
  const Bytes out = RunInProcess(board, kv::RealDisk(), "1 NO\x1B]0;OWNED\x07PE userinfo.dat", true, &status);
  EXPECT_EQ(status, 255);
  EXPECT_EQ(out.find("\x1B]0;OWNED"), Bytes::npos) << Escaped(out);
  EXPECT_NE(out.find("NO\xE2\x86\x90]0;OWNED\xE2\x80\xA2PE\\ERROR.LOG to report error 76"), Bytes::npos)
      << Escaped(out);
}

// ---- doubles: the real disk, with something done at one moment -----------------------------

class HookedDisk : public kv::support::ForwardingDisk {
 public:
  std::function<void(const std::string& path, kv::Creation creation)> afterOpen;
  std::function<void(kv::FileHandle file)> beforeLock;
  int creatingOpensOf(const std::string& name) const {
    int count = 0;
    for (const std::string& path : created_) count += std::filesystem::path(path).filename() == name;
    return count;
  }

  kv::DiskError Open(const std::string& path, kv::Access access, kv::Creation creation, const kv::OpenOptions& options,
                     kv::FileHandle* file) override {
    const kv::DiskError error = ForwardingDisk::Open(path, access, creation, options, file);
    if (creation != kv::Creation::kExisting && error == kv::DiskError::kNone) created_.push_back(path);
    if (afterOpen) afterOpen(path, creation);
    return error;
  }
  kv::DiskError LockRange(kv::FileHandle file, std::uint64_t start, std::uint64_t length, int timeoutMs) override {
    if (beforeLock) beforeLock(file);
    return ForwardingDisk::LockRange(file, start, length, timeoutMs);
  }

 private:
  std::vector<std::string> created_;
};

// A run that finds no database makes none: a restore copied in just after the run looked
// (here: the moment any file of that name is made) is never deleted.
TEST(MissingDatabase, IsNeverMadeSoARestoreIsNeverDeleted) {
  Board board;
  const Bytes backup = board.InitialDatabase();
  board.tree.Remove("kv/KORVANEL.DAT");
  HookedDisk disk;
  bool restored = false;
  disk.afterOpen = [&](const std::string& path, kv::Creation creation) {
    if (restored || creation == kv::Creation::kExisting || std::filesystem::path(path).filename() != "KORVANEL.DAT") {
      return;
    }
    restored = true;
    board.tree.Write("kv/RESTORE.TMP", backup);
    std::filesystem::rename(board.tree.Path("kv/RESTORE.TMP"), board.tree.Path("kv/KORVANEL.DAT"));
  };
  int status = 0;
  const Bytes out = RunInProcess(board, disk, "1 kv userinfo.dat", false, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(disk.creatingOpensOf("KORVANEL.DAT"), 0);
  EXPECT_NE(out.find("Please run SETUP first!"), Bytes::npos) << Escaped(out);
  if (restored) {
    EXPECT_BYTES(backup, board.Database());
  } else {
    EXPECT_FALSE(board.tree.Exists("kv/KORVANEL.DAT")) << "the run made a database";
  }
}

// ---- the replacement's races, one at a time ---------------------------------------------------

void Replace(kv::Channels& files, const std::string& dosPath, const Bytes& content) {
  files.Open(kv::kMenuChannel, dosPath, kv::OpenMode::kReplace);
  files.Write(kv::kMenuChannel, content);
  files.Close(kv::kMenuChannel);
}

// The writer this one waited for puts its file in place just as the lock is given: the lock
// is then on the new menu, and the replacement starts over on a fresh temporary file.
TEST(ReplacementRace, TheWriterWaitedForHasAlreadyRenamed) {
  Tree tree;
  tree.Write("MENU", "old\r\n");
  tree.Write("MENU.KVTMP", "the other writer's whole menu\r\n");
  HookedDisk disk;
  bool finished = false;
  disk.beforeLock = [&](kv::FileHandle) {
    if (finished) return;
    finished = true;
    std::filesystem::rename(tree.Path("MENU.KVTMP"), tree.Path("MENU"));
  };
  kv::Channels files(disk);
  Replace(files, tree.Path("MENU"), "this writer's menu\r\n");
  EXPECT_TRUE(finished);
  EXPECT_BYTES("this writer's menu\r\n", tree.ReadIfAny("MENU"));
  EXPECT_FALSE(tree.Exists("MENU.KVTMP"));
}

// A killed run's leftover, of this user and with one name, is taken over under the lock and
// emptied first; the one a run is still writing is waited for (the lock), not taken away.
TEST(ReplacementRace, AKilledRunsLeftoverIsTakenOverEmptied) {
  Tree tree;
  tree.Write("MENU", "old\r\n");
  tree.Write("MENU.KVTMP", "half a menu of a killed run, longer than the new one\r\n");
  const ino_t leftover = InodeOf(tree, "MENU.KVTMP");
  kv::Channels files(kv::RealDisk());
  Replace(files, tree.Path("MENU"), "new\r\n");
  EXPECT_BYTES("new\r\n", tree.ReadIfAny("MENU"));
  EXPECT_EQ(InodeOf(tree, "MENU"), leftover);
  EXPECT_FALSE(tree.Exists("MENU.KVTMP"));
}

// A chain of links as the menu: the file at its end is replaced, every link stays; a loop
// of links is a bad name, and nothing is made anywhere.
TEST(ReplacementRace, AChainOfLinksOrALoopAsTheMenu) {
  SKIP_FOR_WINDOWS_PROGRAMS("POSIX symbolic links");
  Tree tree;
  tree.MakeDir("real");
  tree.Write("real/MENU", "old\r\n");
  ASSERT_EQ(::symlink("real/MENU", tree.Path("HOP2").c_str()), 0);
  ASSERT_EQ(::symlink("HOP2", tree.Path("HOP1").c_str()), 0);
  kv::Channels files(kv::RealDisk());
  Replace(files, tree.Path("HOP1"), "new\r\n");
  EXPECT_BYTES("new\r\n", tree.ReadIfAny("real/MENU"));
  EXPECT_EQ(std::filesystem::read_symlink(tree.Path("HOP1")), "HOP2");
  EXPECT_EQ(std::filesystem::read_symlink(tree.Path("HOP2")), "real/MENU");
  EXPECT_EQ(TemporaryMenus(tree), std::vector<std::string>{});

  ASSERT_EQ(::symlink("LOOPB", tree.Path("LOOPA").c_str()), 0);
  ASSERT_EQ(::symlink("LOOPA", tree.Path("LOOPB").c_str()), 0);
  kv::Channels looped(kv::RealDisk());
  EXPECT_EQ(kv::support::FailureCode([&] { Replace(looped, tree.Path("LOOPA"), "x"); }), 64);
  EXPECT_EQ(TemporaryMenus(tree), std::vector<std::string>{});
}

}  // namespace
}  // namespace hd
