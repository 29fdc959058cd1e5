// The real waits: another node holds the used door's slot, or the menu pass's temporary
// file, past the ten seconds a run waits. The run gives up with code 70, the database as
// far as the run got and the menu as it was.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "harness.h"

namespace hd {
namespace {

TEST(LockNeverGiven, OnTheDoorSlotFailsWith70AfterTheWait) {
  Board board;
  const Bytes database = board.Database();
  const int fd = ::open(board.tree.Path("kv/KORVANEL.DAT").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = ProgramLockStart(56);  // door 1
  lock.l_len = 56;
  ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);

  const RunResult run = board.Run();
  ::close(fd);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(ErrorOut(Stage::kCalculating, kSlotLockMessage), run.out);
  EXPECT_TRUE(HoldsOneNewRecord(board.Log(), "", 70, kSlotLockMessage, run));
  EXPECT_BYTES(database, board.Database());
  EXPECT_BYTES(kOldMenu, board.tree.ReadIfAny("DOORS.BBS"));
}

TEST(LockNeverGiven, OnTheMenuPassFailsWith70AfterTheWait) {
  Board board;
  const std::string lockFile = board.tree.Path("DOORS.BBS.KVTMP");
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);

  const RunResult run = board.Run();
  ::close(fd);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(ErrorOut(Stage::kMenu, kMenuLockMessage), run.out);
  EXPECT_TRUE(HoldsOneNewRecord(board.Log(), "", 70, kMenuLockMessage, run));
  EXPECT_TRUE(UsedOnce(board.InitialDatabase(), board.Database(), 1, kCaller, run));
  EXPECT_BYTES(kOldMenu, board.tree.ReadIfAny("DOORS.BBS"));
}

}  // namespace
}  // namespace hd
