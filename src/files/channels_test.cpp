#include "files/channels.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "errors/failure.h"
#include "files/error_codes.h"
#include "support/faulty_disk.h"
#include "support/counting_disk.h"
#include "support/failure_code.h"
#include "support/scratch_tree.h"

namespace kv {
namespace {

using support::FailureCode;

TEST(Channels, OpenFailuresTellMissingFileFromMissingDirectory) {
  support::ScratchTree dir;
  Channels files(RealDisk());
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir / "NONE.CFG", OpenMode::kRead); }), 53);
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir / "NODIR/NONE.CFG", OpenMode::kRead); }), 76);
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir / "NODIR/NEW.DAT", OpenMode::kRandom); }), 76);
  EXPECT_EQ(FailureCode([&] { files.Open(1, "", OpenMode::kRead); }), 52);
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir.path(), OpenMode::kRead); }), 75);
  EXPECT_EQ(FailureCode([&] { files.Open(2, dir.path(), OpenMode::kWrite); }), 75);
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir / std::string(300, 'N'), OpenMode::kRead); }), 64);
}

TEST(Channels, RecordAccessCreatesTheFileAndReadsZerosPastTheEnd) {
  support::ScratchTree dir;
  Channels files(RealDisk());
  files.Open(1, dir / "NEW.DAT", OpenMode::kRandom);
  EXPECT_TRUE(dir.Exists("NEW.DAT"));
  files.WriteAt(1, 2, "AB");
  char bytes[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
  files.ReadAt(1, 0, bytes, sizeof bytes);
  EXPECT_EQ(std::string(bytes, 6), std::string("\0\0AB\0\0", 6));
  files.Close(1);
  EXPECT_EQ(dir.Read("NEW.DAT"), std::string("\0\0AB", 4));
}

TEST(Channels, ReadAheadServesSlotsAndSeesTheEnd) {
  support::ScratchTree dir;
  dir.Write("D.DAT", std::string(100, 'a') + std::string(50, 'b'));
  Channels files(RealDisk());
  files.Open(1, dir / "D.DAT", OpenMode::kRandom);
  files.SetReadAhead(1, 64);
  char bytes[60];
  files.ReadAt(1, 90, bytes, 20);
  EXPECT_EQ(std::string(bytes, 20), std::string(10, 'a') + std::string(10, 'b'));
  files.ReadAt(1, 140, bytes, 20);
  EXPECT_EQ(std::string(bytes, 20), std::string(10, 'b') + std::string(10, '\0'));
  files.ReadAt(1, 1000, bytes, 4);
  EXPECT_EQ(std::string(bytes, 4), std::string(4, '\0'));
  files.WriteAt(1, 1000, "Z");  // a write is seen by the next read
  files.ReadAt(1, 999, bytes, 3);
  EXPECT_EQ(std::string(bytes, 3), std::string("\0Z\0", 3));
}

// Slot after slot through a whole database: the blocks grow, so a 560 KB file costs a
// handful of reads, and every byte comes out as it is in the file.
TEST(Channels, ASequentialReaderReadsInGrowingBlocks) {
  support::ScratchTree dir;
  std::string data(560'000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);
  dir.Write("KORVANEL.DAT", data);
  support::CountingDisk disk;
  Channels files(disk);
  files.Open(1, dir / "KORVANEL.DAT", OpenMode::kRead);
  std::string read;
  char slot[56];
  for (std::uint64_t offset = 0; offset < data.size() + 56; offset += 56) {
    files.ReadAt(1, offset, slot, sizeof slot);
    read.append(slot, sizeof slot);
  }
  EXPECT_EQ(read.substr(0, data.size()), data);
  EXPECT_EQ(read.substr(data.size()), std::string(56, '\0'));
  EXPECT_LE(disk.reads, 10);
  // A small file is read in one block sized to it, its end seen in the same read.
  dir.Write("SMALL.DAT", std::string(112, 'x'));
  files.Open(2, dir / "SMALL.DAT", OpenMode::kRandom);
  files.SetReadAhead(2, 256 * 1024);
  const int before = disk.reads;
  files.ReadAt(2, 56, slot, sizeof slot);
  files.ReadAt(2, 112, slot, sizeof slot);
  EXPECT_EQ(std::string(slot, 56), std::string(56, '\0'));
  EXPECT_EQ(disk.reads - before, 1);
}

TEST(Channels, AFileHeldForWritingCannotBeOpenedAgain) {
  support::ScratchTree dir;
  dir.Write("KORVANEL.DAT", "data");
  Channels files(RealDisk());
  files.Open(1, dir / "KORVANEL.DAT", OpenMode::kRandom);
  // The same file under another spelling is still the same file.
  EXPECT_EQ(FailureCode([&] { files.Open(2, dir / "korvanel.dat", OpenMode::kWrite); }), 55);
  EXPECT_EQ(dir.Read("KORVANEL.DAT"), "data");  // not emptied by the refused open
  EXPECT_EQ(FailureCode([&] { files.Open(3, dir / "KORVANEL.DAT", OpenMode::kAppend); }), 55);
  files.Open(2, dir / "KORVANEL.DAT", OpenMode::kRandom);  // two record opens may share it
  files.Close(2);
  files.Close(1);
}

TEST(Channels, PendingOutputIsWrittenAtCloseAll) {
  support::ScratchTree dir;
  Channels files(RealDisk());
  files.Open(2, dir / "MENU.TXT", OpenMode::kWrite);
  files.SetWriteBuffer(2, 1 << 20);
  files.Write(2, "half a menu");
  EXPECT_EQ(dir.Read("MENU.TXT"), "");
  EXPECT_EQ(files.CloseAll(), 0);
  EXPECT_EQ(dir.Read("MENU.TXT"), "half a menu");
}

TEST(Channels, InjectedDeviceErrorsAreCode57) {
  support::ScratchTree dir;
  dir.Write("F.DAT", "0123456789");
  support::FaultyDisk disk(RealDisk());
  Channels files(disk);
  files.Open(1, dir / "F.DAT", OpenMode::kRandom);
  char byte;
  disk.Inject(support::FaultyDisk::Call::kRead, DiskError::kIoError);
  EXPECT_EQ(FailureCode([&] { files.ReadAt(1, 0, &byte, 1); }), 57);
  disk.Inject(support::FaultyDisk::Call::kWrite, DiskError::kIoError);
  EXPECT_EQ(FailureCode([&] { files.WriteAt(1, 0, "X"); }), 57);
  EXPECT_FALSE(files.IsOpen(1));  // a failed write closes the file at once
}

TEST(Channels, AFullDiskKeepsWhatWasWrittenAndClosesTheFile) {
  support::ScratchTree dir;
  support::FaultyDisk disk(RealDisk());
  Channels files(disk);
  files.Open(2, dir / "MENU.TXT", OpenMode::kWrite);
  files.SetWriteBuffer(2, 4);
  disk.Inject(support::FaultyDisk::Call::kWrite, DiskError::kDiskFull, 1, /*shortBy=*/2);
  EXPECT_EQ(FailureCode([&] { files.Write(2, "ABCDEF"); }), 61);
  EXPECT_FALSE(files.IsOpen(2));
  EXPECT_EQ(files.CloseAll(), 0);
  EXPECT_EQ(dir.Read("MENU.TXT"), "ABCD");
}

}  // namespace
}  // namespace kv
