#pragma once
// The companion tools' own files, on the Disk their main makes and hands down: facts about a
// path, a bounded read of an input file, a file replaced whole, directories made, and one
// file opened as a run opens its own (ToolFile). The run's channels stay the run's; a tool is
// told what failed by the call that failed, on the file it named.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/channels.h"
#include "platform/disk.h"
#include "platform/file_system.h"
#include "platform/lock_rules.h"

namespace kv {

// Facts about the file a host path names (links followed); nullopt when there is none.
std::optional<FileInfo> InfoOf(Disk& disk, const std::string& hostPath);
bool IsDirectoryPath(Disk& disk, const std::string& hostPath);
// Whether two host paths name one file, whatever their spelling or links.
bool SameFile(Disk& disk, const std::string& a, const std::string& b);

// A whole file that a tool reads as its input: only a regular file, and only up to a
// size the caller names, so a FIFO, a device or a file of gigabytes is refused unread
// (a FIFO is opened without waiting for a writer).
struct RegularFileRead {
  enum class Refusal { kNone, kNotRegular, kTooLarge };
  DiskError error = DiskError::kNone;  // the system's failure, or a directory (kIsDirectory)
  Refusal refusal = Refusal::kNone;
  FileKind kind = FileKind::kRegular;  // what the file is, for kNotRegular
  std::uint64_t size = 0;              // its size, at least what was read, for kTooLarge
  std::uint32_t permissions = 0;       // its permission bits
  std::string bytes;
  bool ok() const { return error == DiskError::kNone && refusal == Refusal::kNone; }
};
RegularFileRead ReadRegularFile(Disk& disk, const std::string& hostPath, std::uint64_t maxBytes);

// Writes `bytes` whole through a Replacement under the file's name and .KVNEW (a leftover of
// an interrupted write taken over or made anew, writers taking turns) and puts it in the
// file's place, with the old file's permissions, so a reader sees the old file or the new one
// and a failure leaves the old file as it was. The new file gets no permission bit outside
// `permissionsAtMost` (a page made from a file keeps that file's readers).
DiskError ReplaceWholeFile(Disk& disk, const std::string& hostPath, std::string_view bytes,
                           std::uint32_t permissionsAtMost = 07777);

// One file a tool opens by its name as a run opens its own: the DOS open rules, "file already
// open", locks with a run's bounded wait, a kReplace file put in place whole by Close. It has
// channels of its own, so the tool names no channel and the run's stay the run's; what fails
// in it throws Failure with its code, and the file is path(). The destructor closes what is
// open without writing what is pending: Close first.
class ToolFile {
 public:
  ToolFile(Disk& disk, std::string path, OpenMode mode);
  ToolFile(const ToolFile&) = delete;
  ToolFile& operator=(const ToolFile&) = delete;
  ~ToolFile() { files_.CloseAll(); }

  const std::string& path() const { return path_; }
  std::uint64_t Length() { return files_.Length(kChannel); }
  void ReadAt(std::uint64_t offset, char* buffer, std::size_t count) { files_.ReadAt(kChannel, offset, buffer, count); }
  int ReadByte() { return files_.ReadByte(kChannel); }
  void WriteAt(std::uint64_t offset, std::string_view bytes) { files_.WriteAt(kChannel, offset, bytes); }
  void Write(std::string_view bytes) { files_.Write(kChannel, bytes); }
  void Truncate(std::uint64_t length) { files_.Truncate(kChannel, length); }
  void Lock(std::uint64_t start, std::uint64_t length, int timeoutMs = kLockWaitMs) {
    files_.Lock(kChannel, start, length, timeoutMs);
  }
  void Close() { files_.Close(kChannel); }

  // For the readers of the run's records (a slot, a text line), which read through channels.
  Channels& channels() { return files_; }
  int channel() const { return kChannel; }

 private:
  static constexpr int kChannel = kRecordChannel;
  Channels files_;
  std::string path_;
};

// Makes the directory and every parent of it that is missing.
DiskError MakeDirectories(Disk& disk, const std::string& hostPath);

}  // namespace kv
