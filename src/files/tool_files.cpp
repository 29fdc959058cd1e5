#include "files/tool_files.h"

#include <algorithm>
#include <utility>

#include "files/replacement.h"
#include "files/run_files.h"
#include "files/write_all.h"
#include "platform/dos_path.h"
#include "platform/lock_rules.h"

namespace kv {

std::optional<FileInfo> InfoOf(Disk& disk, const std::string& hostPath) {
  FileInfo info;
  if (disk.InfoOfPath(hostPath, &info) != DiskError::kNone) return std::nullopt;
  return info;
}

bool IsDirectoryPath(Disk& disk, const std::string& hostPath) {
  const std::optional<FileInfo> info = InfoOf(disk, hostPath);
  return info && info->kind == FileKind::kDirectory;
}

bool SameFile(Disk& disk, const std::string& a, const std::string& b) {
  const std::optional<FileInfo> first = InfoOf(disk, a), second = InfoOf(disk, b);
  return first && second && first->identity == second->identity;
}

RegularFileRead ReadRegularFile(Disk& disk, const std::string& hostPath, std::uint64_t maxBytes) {
  RegularFileRead read;
  // A FIFO or device is refused before it is opened, where the look can tell; the open's own
  // facts below catch one swapped in since.
  FileInfo seen;
  if (disk.InfoOfPath(hostPath, &seen) == DiskError::kNone && seen.kind != FileKind::kRegular &&
      seen.kind != FileKind::kDirectory) {
    read.kind = seen.kind;
    read.refusal = RegularFileRead::Refusal::kNotRegular;
    return read;
  }
  FileHandle file = kNoFile;
  if ((read.error = disk.Open(hostPath, Access::kRead, Creation::kExisting, {}, &file)) != DiskError::kNone) {
    return read;
  }
  FileInfo info;
  if ((read.error = disk.Info(file, &info)) != DiskError::kNone) {
    disk.Close(file);
    return read;
  }
  read.kind = info.kind;
  read.size = info.size;
  read.permissions = info.permissions;
  if (info.kind == FileKind::kDirectory) {
    read.error = DiskError::kIsDirectory;
  } else if (info.kind != FileKind::kRegular) {
    read.refusal = RegularFileRead::Refusal::kNotRegular;
  } else if (info.size > maxBytes) {
    read.refusal = RegularFileRead::Refusal::kTooLarge;
  }
  if (!read.ok()) {
    disk.Close(file);
    return read;
  }
  // One byte more than is taken tells a file that grew past the bound since its size was asked.
  read.bytes.resize(static_cast<std::size_t>(std::min(info.size, maxBytes) + 1));
  std::size_t got = 0;
  for (std::size_t n = 1; n > 0 && got < read.bytes.size() && read.error == DiskError::kNone; got += n) {
    n = 0;
    read.error = disk.ReadAt(file, read.bytes.data() + got, read.bytes.size() - got, got, &n);
  }
  disk.Close(file);
  if (read.error == DiskError::kNone && got > maxBytes) {
    read.refusal = RegularFileRead::Refusal::kTooLarge;
    read.size = std::max<std::uint64_t>(read.size, got);
  }
  read.bytes.resize(read.ok() ? got : 0);
  return read;
}

DiskError ReplaceWholeFile(Disk& disk, const std::string& hostPath, std::string_view bytes,
                           std::uint32_t permissionsAtMost) {
  // A directory in the place is refused alike everywhere, before anything is made beside it.
  FileInfo old;
  const bool hadOld = disk.InfoOfPath(hostPath, &old) == DiskError::kNone;
  if (hadOld && old.kind == FileKind::kDirectory) return DiskError::kIsDirectory;
  Replacement replacement(disk, kToolTemporarySuffix);
  // The old file's attributes, and never a permission bit beyond what the caller allows.
  FileInfo kept = old;
  kept.permissions &= permissionsAtMost;
  const bool keepOld = hadOld && old.kind == FileKind::kRegular;
  DiskError error = replacement.Begin(hostPath, keepOld ? &kept : nullptr, kLockWaitMs);
  FileInfo made;
  if (error == DiskError::kNone && !keepOld && disk.Info(replacement.Handle(), &made) == DiskError::kNone &&
      (made.permissions & ~permissionsAtMost) != 0) {
    made.permissions &= permissionsAtMost;
    disk.TakeAttributes(replacement.Handle(), made);  // as far as this user may; the bytes matter more
  }
  if (error == DiskError::kNone) error = WriteAll(disk, replacement.Handle(), bytes, 0);
  if (error == DiskError::kNone) error = replacement.Commit();
  return error;  // a replacement not committed is rolled back: the old file stays as it was
}

DiskError MakeDirectories(Disk& disk, const std::string& hostPath) {
  if (IsDirectoryPath(disk, hostPath)) return DiskError::kNone;
  const std::string parent = ParentOf(hostPath);
  if (!parent.empty() && parent != hostPath) {
    if (DiskError error = MakeDirectories(disk, parent); error != DiskError::kNone) return error;
  }
  const DiskError made = disk.MakeDirectory(hostPath);
  // "a/b/" names b once more after its parent "a/b" was made.
  return made == DiskError::kExists && IsDirectoryPath(disk, hostPath) ? DiskError::kNone : made;
}

ToolFile::ToolFile(Disk& disk, std::string path, OpenMode mode) : files_(disk), path_(std::move(path)) {
  files_.Open(kChannel, path_, mode);
}

}  // namespace kv
