// Channels on the Win32 disk: share modes, the read-only attribute, drive letters, and a
// replacement while a reader holds the old file.
#include <gtest/gtest.h>
#include <windows.h>

#include "errors/failure.h"
#include "files/channels.h"
#include "platform/disk_win32.h"
#include "support/failure_code.h"
#include "support/scratch_tree.h"

namespace kv {
namespace {

using support::FailureCode;

// A handle of "another process": sharing is checked between handles, whoever holds them.
HANDLE Hold(const std::string& path, DWORD share) {
  return ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(Win32Channels, AFileHeldWithoutSharingIsCode70) {
  support::ScratchTree dir;
  dir.Write("KORVANEL.DAT", std::string(56, 'x'));
  HANDLE other = Hold(dir / "KORVANEL.DAT", 0);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  Channels files(RealDisk());
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir / "KORVANEL.DAT", OpenMode::kRandom); }), 70);
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir / "KORVANEL.DAT", OpenMode::kRead); }), 70);
  ::CloseHandle(other);
  // Held with sharing, as another node holds it, the same opens go through.
  other = Hold(dir / "KORVANEL.DAT", FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(FailureCode([&] { files.Open(1, dir / "KORVANEL.DAT", OpenMode::kRandom); }), 0);
  EXPECT_EQ(files.CloseAll(), 0);
  ::CloseHandle(other);
}

TEST(Win32Channels, TheLogIsOpenedWithoutSharing) {
  support::ScratchTree dir;
  Channels files(RealDisk());
  files.Open(kLogChannel, dir / "ERROR.LOG", OpenMode::kAppend);
  EXPECT_EQ(Hold(dir / "ERROR.LOG", FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  files.Write(kLogChannel, "one");
  EXPECT_EQ(files.CloseAll(), 0);
  files.Open(kLogChannel, dir / "ERROR.LOG", OpenMode::kAppend);
  files.Write(kLogChannel, "two");
  EXPECT_EQ(files.CloseAll(), 0);
  EXPECT_EQ(dir.Read("ERROR.LOG"), "onetwo");
}

TEST(Win32Channels, AReadOnlyFileFallsBackToReading) {
  support::ScratchTree dir;
  dir.Write("RO.DAT", "abc");
  ASSERT_TRUE(::SetFileAttributesW(WidePath(dir / "RO.DAT").c_str(), FILE_ATTRIBUTE_READONLY));
  HANDLE writer = ::CreateFileW(WidePath(dir / "RO.DAT").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (writer != INVALID_HANDLE_VALUE) {
    ::CloseHandle(writer);
    ::SetFileAttributesW(WidePath(dir / "RO.DAT").c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this user may write a read-only file (Wine run as root keeps only the Unix permission bits)";
  }
  Channels files(RealDisk());
  files.Open(1, dir / "RO.DAT", OpenMode::kRandom);
  char bytes[3];
  files.ReadAt(1, 0, bytes, 3);
  EXPECT_EQ(std::string(bytes, 3), "abc");
  EXPECT_EQ(FailureCode([&] { files.WriteAt(1, 0, "X"); }), 75);
  EXPECT_EQ(files.CloseAll(), 0);
  EXPECT_EQ(FailureCode([&] { files.Open(3, dir / "RO.DAT", OpenMode::kAppend); }), 75);
  ::SetFileAttributesW(WidePath(dir / "RO.DAT").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Win32Channels, ADriveLetterWithNothingBehindItIsCode68) {
  const DWORD drives = ::GetLogicalDrives();
  char letter = 0;
  for (char candidate = 'Q'; candidate <= 'Y' && letter == 0; ++candidate) {
    if ((drives & (1u << (candidate - 'A'))) == 0) letter = candidate;
  }
  if (letter == 0) GTEST_SKIP() << "every drive letter from Q to Y is in use";
  const std::string drive = std::string(1, letter) + ":\\KV\\";
  Channels files(RealDisk());
  EXPECT_EQ(FailureCode([&] { files.Open(1, drive + "KORVANEL.CFG", OpenMode::kRead); }), 68);
  EXPECT_EQ(FailureCode([&] { files.Open(1, drive + "KORVANEL.DAT", OpenMode::kRandom); }), 68);
  EXPECT_EQ(FailureCode([&] { files.Open(2, drive + "DOORS.MNU", OpenMode::kReplace); }), 68);
}

TEST(Win32Channels, AMenuHeldWithoutDeleteSharingIsRewrittenInPlace) {
  support::ScratchTree dir;
  dir.Write("DOORS.MNU", "old menu, longer than the new one");
  // A reader that lets others write but not delete: the rename is refused for the whole
  // bounded wait, then the old file takes the new bytes in place.
  HANDLE reader = Hold(dir / "DOORS.MNU", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  Channels files(RealDisk());
  files.Open(kMenuChannel, dir / "DOORS.MNU", OpenMode::kReplace);
  files.Write(kMenuChannel, "new menu");
  EXPECT_EQ(FailureCode([&] { files.Close(kMenuChannel); }), 0);
  ::CloseHandle(reader);
  EXPECT_EQ(dir.Read("DOORS.MNU"), "new menu");
  EXPECT_FALSE(dir.Exists("DOORS.MNU.KVTMP"));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The temporary menu as Windows sees it by handle: a leftover of this user with one name is
// taken over; a second name of another file is removed, never written into.
TEST(Win32Channels, TheTemporaryMenuIsCheckedByHandle) {
  support::ScratchTree dir;
  dir.Write("DOORS.BBS", "old\r\n");
  dir.Write("VICTIM.DAT", "never written\r\n");
  FileInfo own;
  dir.Write("LEFT.TMP", "x");
  FileHandle handle = kNoFile;
  ASSERT_EQ(RealDisk().Open(dir / "LEFT.TMP", Access::kRead, Creation::kExisting, {}, &handle), DiskError::kNone);
  ASSERT_EQ(RealDisk().Info(handle, &own), DiskError::kNone);
  RealDisk().Close(handle);
  EXPECT_TRUE(own.ownedByProcess);
  EXPECT_EQ(own.links, 1u);

  ASSERT_TRUE(
      ::CreateHardLinkW(WidePath(dir / "DOORS.BBS.KVTMP").c_str(), WidePath(dir / "VICTIM.DAT").c_str(), nullptr));
  FileInfo linked;
  ASSERT_EQ(RealDisk().InfoOfName(dir / "DOORS.BBS.KVTMP", &linked), DiskError::kNone);
  EXPECT_EQ(linked.links, 2u);
  Channels files(RealDisk());
  files.Open(kMenuChannel, dir / "DOORS.BBS", OpenMode::kReplace);
  files.Write(kMenuChannel, "new\r\n");
  files.Close(kMenuChannel);
  EXPECT_EQ(dir.Read("DOORS.BBS"), "new\r\n");
  EXPECT_EQ(dir.Read("VICTIM.DAT"), "never written\r\n");
  EXPECT_FALSE(dir.Exists("DOORS.BBS.KVTMP"));
}

}  // namespace
}  // namespace kv
