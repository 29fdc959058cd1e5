// Another node holding a lock for a moment: the run waits for it instead of failing, and
// while it waits the file the lock guards is as it was: the door's slot unwritten, the
// menu not yet replaced, the log not appended to. Passes over the menu are serialised on
// its temporary file DOORS.BBS.KVTMP, which outlives the rename of each new menu over the
// old one.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace hd {
namespace {

// A write lock on part of a file, held by this process as another node's run would hold it.
class HeldLock {
 public:
  HeldLock(const std::string& path, off_t start, off_t length) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = ProgramLockStart(start);
    lock.l_len = length;
    EXPECT_EQ(::fcntl(fd_, F_SETLK, &lock), 0) << path;
  }
  ~HeldLock() { Release(); }
  int fd() const { return fd_; }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct Holder {
  const char* name;
  const char* file;  // the file locked
  off_t start, length;
  const char* guarded;  // the file the lock guards
  void (*setup)(const Board&);
};

void PrintTo(const Holder& holder, std::ostream* out) { *out << holder.name; }

void Nothing(const Board&) {}
// The other node's pass has created the temporary menu and holds it.
void MenuPassUnderWay(const Board& board) { board.tree.Write("DOORS.BBS.KVTMP", ""); }
void NoConfiguration(const Board& board) {
  board.tree.Write("kv/ERROR.LOG", LogRecord(62, "an earlier failure", "01-02-2023", "03:04:05"));
  board.tree.Remove("kv/KORVANEL.CFG");
}

class LockHeldAMoment : public ::testing::TestWithParam<Holder> {};

TEST_P(LockHeldAMoment, TheRunWaitsChangingNothingThenGoesOn) {
  const Holder& holder = GetParam();
  Board board;
  holder.setup(board);
  const Bytes guardedBefore = board.tree.ReadIfAny(holder.guarded);
  HeldLock lock(board.tree.Path(holder.file), holder.start, holder.length);
  RunOptions options;
  options.cwd = board.tree.Root();
  const Started started = StartKorvanel({"1", "kv", "userinfo.dat"}, options);

  // While the run waits for the lock, the file must be as it was: the slot not written, the
  // menu not emptied, the log not cut or appended to.
  EXPECT_TRUE(WaitUntilWaitingForALock(started)) << "the run never waited for the lock";
  EXPECT_BYTES(guardedBefore, board.tree.ReadIfAny(holder.guarded));
  lock.Release();
  const RunResult run = Finish(started);

  EXPECT_EQ(run.status, 0) << run.err;
  if (board.tree.Exists("kv/KORVANEL.CFG")) {
    EXPECT_BYTES(NormalOut(4), run.out);
    EXPECT_TRUE(UsedOnce(board.InitialDatabase(), board.Database(), 1, kCaller, run));
    const Bytes menu = board.tree.ReadIfAny("DOORS.BBS");
    EXPECT_EQ(menu.rfind("@CLS@", 0), 0u) << Escaped(menu);
    EXPECT_NE(menu.find(Padded(kCaller, 22)), Bytes::npos) << Escaped(menu);
    EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG"));
    EXPECT_EQ(TemporaryMenus(board.tree), std::vector<std::string>{});
  } else {
    EXPECT_BYTES(ErrorOut(Stage::kReading, "File KV\\KORVANEL.CFG not found"), run.out);
    EXPECT_TRUE(HoldsOneNewRecord(board.Log(), guardedBefore, 53, "File KV\\KORVANEL.CFG not found", run));
  }
}

INSTANTIATE_TEST_SUITE_P(Locks, LockHeldAMoment,
                         ::testing::Values(Holder{"DoorSlot", "kv/KORVANEL.DAT", 56, 56, "kv/KORVANEL.DAT", Nothing},
                                           Holder{"MenuPass", "DOORS.BBS.KVTMP", 0, 0, "DOORS.BBS", MenuPassUnderWay},
                                           Holder{"ErrorLog", "kv/ERROR.LOG", 0, 0, "kv/ERROR.LOG", NoConfiguration}),
                         [](const ::testing::TestParamInfo<Holder>& row) { return std::string(row.param.name); });

// A pass that had to wait for the menu lists the doors as they are once it has the lock, not
// as they were when it began: another node may have recorded a use and written its own menu
// meanwhile, and this pass's menu replaces that one.
TEST(MenuLockHeldAMoment, ThePassListsTheDoorsAsTheyAreWhenItGetsTheLock) {
  Board board;
  MenuPassUnderWay(board);
  HeldLock menuLock(board.tree.Path("DOORS.BBS.KVTMP"), 0, 0);
  RunOptions options;
  options.cwd = board.tree.Root();
  const Started started = StartKorvanel({"1", "kv", "userinfo.dat"}, options);
  EXPECT_TRUE(WaitUntilWaitingForALock(started)) << "the run never waited for the menu's lock";

  // Meanwhile another node records a use of door 2, under the lock of its slot.
  Door other = board.doors[1];
  other.lastUser = "OTHER NODE";
  other.popularity += 1;
  {
    HeldLock slotLock(board.tree.Path("kv/KORVANEL.DAT"), 2 * 56, 56);
    const Bytes slot = SlotBytes(DoorText(other));
    ASSERT_EQ(::pwrite(slotLock.fd(), slot.data(), slot.size(), 2 * 56), 56);
  }
  menuLock.Release();
  const RunResult run = Finish(started);

  EXPECT_EQ(run.status, 0) << run.err;
  const Bytes menu = board.tree.ReadIfAny("DOORS.BBS");
  const std::size_t row = menu.find("@14@\xB3@1A@   2@14@");
  ASSERT_NE(row, Bytes::npos) << Escaped(menu);
  const Bytes doorTwo = menu.substr(row, menu.find("\r\n", row) - row);
  EXPECT_NE(doorTwo.find("@1C@OTHER NODE             @14@"), Bytes::npos)
      << "door 2 is listed as it was before the wait: " << Escaped(doorTwo);
  EXPECT_NE(doorTwo.find("@1D@     10000@14@"), Bytes::npos) << Escaped(doorTwo);
}

// A lock on another door's slot is no reason to wait: the run ends normally with the lock
// still held.
TEST(LockOnAnotherDoor, DoesNotStopTheRun) {
  Board board;
  HeldLock lock(board.tree.Path("kv/KORVANEL.DAT"), 2 * 56, 56);
  const RunResult run = board.Run();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(NormalOut(4), run.out);
  EXPECT_TRUE(UsedOnce(board.InitialDatabase(), board.Database(), 1, kCaller, run));
}

}  // namespace
}  // namespace hd
