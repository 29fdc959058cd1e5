// Channels on POSIX permissions: a file mode the run may not write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errors/failure.h"
#include "files/channels.h"
#include "support/failure_code.h"
#include "support/forwarding_disk.h"
#include "support/scratch_tree.h"

namespace kv {
namespace {

using support::FailureCode;

TEST(Channels, ReadOnlyFilesFallBackToReading) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores file permissions; the black-box tests drop privileges for this";
  support::ScratchTree dir;
  dir.Write("RO.DAT", "abc");
  ASSERT_EQ(::chmod((dir / "RO.DAT").c_str(), 0444), 0);
  Channels files(RealDisk());
  files.Open(1, dir / "RO.DAT", OpenMode::kRandom);
  char bytes[3];
  files.ReadAt(1, 0, bytes, 3);
  EXPECT_EQ(std::string(bytes, 3), "abc");
  EXPECT_EQ(FailureCode([&] { files.WriteAt(1, 0, "X"); }), 75);
  EXPECT_EQ(FailureCode([&] { files.Open(3, dir / "RO.DAT", OpenMode::kAppend); }), 75);
}

std::string ReadAll(Channels& files, const std::string& path) {
  files.Open(1, path, OpenMode::kRead);
  std::string text;
  for (int byte; (byte = files.ReadByte(1)) >= 0;) text += static_cast<char>(byte);
  files.Close(1);
  return text;
}

// A path given in capitals is looked up as the board spelled it first, and only where it is
// that path or lies beneath it: "KVX" is not "KV" with an X.
TEST(Channels, TheBoardsSpellingComesFirst) {
  support::ScratchTree dir;
  for (const char* name : {"kv", "KV", "kvX", "KVX"}) {
    dir.MakeDir(name);
    dir.Write(std::string(name) + "/A.TXT", name);
  }
  Channels files(RealDisk());
  files.SpellAs(dir / "KV", dir / "kv");
  EXPECT_EQ(ReadAll(files, dir / "KV/A.TXT"), "kv");
  EXPECT_EQ(ReadAll(files, dir / "KV\\a.txt"), "kv");
  EXPECT_EQ(ReadAll(files, dir / "KVX/A.TXT"), "KVX");
  EXPECT_EQ(files.CurrentPath(), dir / "KVX/A.TXT");
}

// A file looked at as regular that is a FIFO by the time it is opened (swapped in between) is
// refused by what the open gave, with the code of a FIFO seen at once.
class SwappedForAFifo : public support::ForwardingDisk {
 public:
  DiskError InfoOfPath(const std::string& path, FileInfo* info) override {
    const DiskError error = ForwardingDisk::InfoOfPath(path, info);
    if (error == DiskError::kNone && info->kind == FileKind::kOther) info->kind = FileKind::kRegular;
    return error;
  }
};

TEST(Channels, AFifoSwappedInAfterTheLookIsRefusedAsOpened) {
  support::ScratchTree dir;
  ASSERT_EQ(::mkfifo((dir / "CALLER.SYS").c_str(), 0666), 0);
  SwappedForAFifo disk;
  Channels files(disk);
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir / "CALLER.SYS", OpenMode::kRandom, Missing::kFail); }), 53);
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir / "CALLER.SYS", OpenMode::kRead); }), 53);
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir / "CALLER.SYS", OpenMode::kRandom, Missing::kLeave); }), 75);
  EXPECT_FALSE(files.IsOpen(1));
}

}  // namespace
}  // namespace kv
