#include "files/access_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/faulty_disk.h"
#include "support/scratch_tree.h"

namespace kv {
namespace {

// A share that takes no byte-range locks (NFS without its lock manager, say) answers the
// lock itself with an error; a lock another node holds is locks working.
TEST(AccessProbe, LocksRefusedByTheFileSystemAreFound) {
  support::ScratchTree dir;
  dir.Write("KORVANEL.DAT", std::string(56, '\0'));
  support::FaultyDisk disk(RealDisk());
  EXPECT_EQ(ProbeLock(disk, dir / "KORVANEL.DAT"), DiskError::kNone);
  disk.Inject(support::FaultyDisk::Call::kLock, DiskError::kLocked);
  EXPECT_EQ(ProbeLock(disk, dir / "KORVANEL.DAT"), DiskError::kNone);
  disk.Inject(support::FaultyDisk::Call::kLock, DiskError::kOther);
  EXPECT_EQ(ProbeLock(disk, dir / "KORVANEL.DAT"), DiskError::kOther);
  EXPECT_EQ(ProbeLock(disk, dir / "MISSING.DAT"), DiskError::kNotFound);
}

// The trial file of a replacement is made and removed; what stands at its name answers.
TEST(AccessProbe, NewFileMadeAndRemovedOrWhatIsThere) {
  support::ScratchTree dir;
  EXPECT_EQ(ProbeNewFile(RealDisk(), dir / "DOORS.MNU.KVTMP"), DiskError::kNone);
  EXPECT_FALSE(support::FileExists(dir / "DOORS.MNU.KVTMP"));
  ASSERT_EQ(::mkdir((dir / "AS.KVTMP").c_str(), 0755), 0);
  EXPECT_EQ(ProbeNewFile(RealDisk(), dir / "AS.KVTMP"), DiskError::kIsDirectory);
  dir.Write("LEFT.KVTMP", "a killed run's leftover");
  EXPECT_EQ(ProbeNewFile(RealDisk(), dir / "LEFT.KVTMP"), DiskError::kNone);
  EXPECT_EQ(support::ReadFile(dir / "LEFT.KVTMP"), "a killed run's leftover");
  EXPECT_EQ(ProbeNewFile(RealDisk(), dir / "NODIR/X.KVTMP"), DiskError::kNotFound);
  // Neither a link, dangling or not, nor a FIFO is followed or opened: the name is taken.
  ASSERT_EQ(::symlink((dir / "NOWHERE").c_str(), (dir / "DANGLING.KVTMP").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "LEFT.KVTMP").c_str(), (dir / "LINKED.KVTMP").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "FIFO.KVTMP").c_str(), 0666), 0);
  for (const char* name : {"DANGLING.KVTMP", "LINKED.KVTMP", "FIFO.KVTMP"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ProbeNewFile(RealDisk(), dir / name), DiskError::kExists);
  }
  EXPECT_FALSE(support::FileExists(dir / "NOWHERE"));
  EXPECT_EQ(support::ReadFile(dir / "LEFT.KVTMP"), "a killed run's leftover");
}

}  // namespace
}  // namespace kv
