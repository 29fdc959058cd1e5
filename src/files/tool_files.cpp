#include "files/tool_files.h"

#include <algorithm>

#include "platform/dos_path.h"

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

namespace {

// Every byte from offset 0, a write that moves nothing being a full disk.
DiskError WriteAll(Disk& disk, FileHandle file, std::string_view bytes) {
  DiskError error = DiskError::kNone;
  for (std::size_t done = 0; error == DiskError::kNone && done < bytes.size();) {
    std::size_t put = 0;
    error = disk.WriteAt(file, bytes.data() + done, bytes.size() - done, done, &put);
    if (error == DiskError::kNone && put == 0) error = DiskError::kDiskFull;
    done += put;
  }
  return error;
}

}  // namespace

RegularFileRead ReadRegularFile(Disk& disk, const std::string& hostPath, std::uint64_t maxBytes) {
  RegularFileRead read;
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
  const std::string temporary = hostPath + ".KVNEW";
  FileHandle file = kNoFile;
  DiskError error = disk.Open(temporary, Access::kWrite, Creation::kNew, {}, &file);
  if (error == DiskError::kExists && disk.Remove(temporary) == DiskError::kNone) {
    error = disk.Open(temporary, Access::kWrite, Creation::kNew, {}, &file);
  }
  if (error != DiskError::kNone) return error;
  error = WriteAll(disk, file, bytes);
  FileInfo attributes = old;
  const bool keepOld = hadOld && old.kind == FileKind::kRegular;
  if (error == DiskError::kNone && (keepOld || disk.Info(file, &attributes) == DiskError::kNone) &&
      (keepOld || (attributes.permissions & ~permissionsAtMost) != 0)) {
    attributes.permissions &= permissionsAtMost;
    disk.TakeAttributes(file, attributes);  // as far as this user may; the bytes matter more
  }
  // On the medium before it takes the name: a power cut leaves the old file or the new one,
  // never the name with no bytes behind it. The new name is synced too where the directory
  // lets it; where it does not, a power cut can only bring the old file back.
  if (error == DiskError::kNone) error = disk.Sync(file);
  const DiskError closed = disk.Close(file);
  if (error == DiskError::kNone) error = closed;
  if (error == DiskError::kNone) error = disk.Rename(temporary, hostPath);
  if (error != DiskError::kNone) {
    disk.Remove(temporary);
    return error;
  }
  disk.SyncDirectory(ParentOf(hostPath));
  return DiskError::kNone;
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

}  // namespace kv
