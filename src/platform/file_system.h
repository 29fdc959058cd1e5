#pragma once
// What the companion tools ask of the file system, by meaning, so that no code outside
// src/platform speaks to the system itself. The run uses Channels instead.

#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace kv {

// Facts about the file a host path names (links followed); nullopt when there is none.
std::optional<FileInfo> InfoOf(const std::string& hostPath);
bool IsDirectoryPath(const std::string& hostPath);
// Whether two host paths name one file, whatever their spelling or links.
bool SameFile(const std::string& a, const std::string& b);

// The whole of a file (a pipe too), or what went wrong.
DiskError ReadWholeFile(const std::string& hostPath, std::string* bytes);

// A whole file that a tool reads as its input: only a regular file, and only up to a
// size the caller names, so a FIFO, a device or a file of gigabytes is refused unread
// (a FIFO is opened without waiting for a writer).
struct RegularFileRead {
  enum class Refusal { kNone, kNotRegular, kTooLarge };
  DiskError error = DiskError::kNone;  // the system's failure, or a directory (kIsDirectory)
  Refusal refusal = Refusal::kNone;
  FileKind kind = FileKind::kRegular;  // what the file is, for kNotRegular
  std::uint64_t size = 0;              // its size, at least what was read, for kTooLarge
  std::string bytes;
  bool ok() const { return error == DiskError::kNone && refusal == Refusal::kNone; }
};
RegularFileRead ReadRegularFile(const std::string& hostPath, std::uint64_t maxBytes);

// Writes `bytes` whole under a new name beside the file (the file's name and .KVNEW, made
// anew, a leftover of an interrupted write removed first) and then puts it in the file's
// place, with the old file's permissions, so a reader sees the old file or the new one and
// a failure leaves the old file as it was.
DiskError ReplaceWholeFile(const std::string& hostPath, std::string_view bytes);

// Makes the directory and every parent of it that is missing.
DiskError MakeDirectories(const std::string& hostPath);

// The current directory; "." when it cannot be told.
std::string CurrentDirectory();
// A host path taken from the current directory (as given when that cannot be told).
std::string AbsolutePath(const std::string& hostPath);
// The same, tidied for comparing spellings: "." and ".." resolved, no separator at the end.
std::string TidyAbsolutePath(const std::string& hostPath);
// `base` and a relative `path` joined by this system's separator (none added after one).
std::string JoinHostPath(const std::string& base, std::string_view path);

// A short English text for a message: "No such file or directory".
std::string_view DescribeDiskError(DiskError error);

}  // namespace kv
