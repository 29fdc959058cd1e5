#include "platform/file_system.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/dos_path.h"

namespace kv {

std::optional<FileInfo> InfoOf(const std::string& hostPath) {
  FileInfo info;
  if (RealDisk().InfoOfPath(hostPath, &info) != DiskError::kNone) return std::nullopt;
  return info;
}

bool IsDirectoryPath(const std::string& hostPath) {
  const std::optional<FileInfo> info = InfoOf(hostPath);
  return info && info->kind == FileKind::kDirectory;
}

bool SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileInfo> first = InfoOf(a), second = InfoOf(b);
  return first && second && first->identity == second->identity;
}

DiskError ReadWholeFile(const std::string& hostPath, std::string* bytes) {
  Disk& disk = RealDisk();
  FileHandle file = kNoFile;
  if (DiskError error = disk.Open(hostPath, Access::kRead, Creation::kExisting, {}, &file);
      error != DiskError::kNone) {
    return error;
  }
  // Read straight into a text of the file's size (a little more, to see the end in one read),
  // growing it only for a file that grows meanwhile or has no size, such as a pipe.
  FileInfo info;
  std::size_t capacity = 64 * 1024;
  if (disk.Info(file, &info) == DiskError::kNone) {
    if (info.kind == FileKind::kDirectory) {
      disk.Close(file);
      return DiskError::kIsDirectory;
    }
    if (info.kind == FileKind::kRegular && info.size > 0) capacity = static_cast<std::size_t>(info.size) + 1;
  }
  const bool seekable = info.kind == FileKind::kRegular;
  std::size_t got = 0;
  bytes->resize(capacity);
  DiskError error = DiskError::kNone;
  for (;;) {
    if (got == bytes->size()) bytes->resize(bytes->size() * 2);
    std::size_t n = 0;
    error = disk.ReadAt(file, bytes->data() + got, bytes->size() - got, seekable ? got : 0, &n);
    if (error != DiskError::kNone || n == 0) break;
    got += n;
  }
  bytes->resize(error == DiskError::kNone ? got : 0);
  disk.Close(file);
  return error;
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

RegularFileRead ReadRegularFile(const std::string& hostPath, std::uint64_t maxBytes) {
  Disk& disk = RealDisk();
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

DiskError ReplaceWholeFile(const std::string& hostPath, std::string_view bytes) {
  Disk& disk = RealDisk();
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
  if (error == DiskError::kNone && hadOld && old.kind == FileKind::kRegular) {
    disk.TakeAttributes(file, old);  // as far as this user may; the bytes matter more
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

DiskError MakeDirectories(const std::string& hostPath) {
  if (IsDirectoryPath(hostPath)) return DiskError::kNone;
  const std::string parent = ParentOf(hostPath);
  if (!parent.empty() && parent != hostPath) {
    if (DiskError error = MakeDirectories(parent); error != DiskError::kNone) return error;
  }
  const DiskError made = RealDisk().MakeDirectory(hostPath);
  // "a/b/" names b once more after its parent "a/b" was made.
  return made == DiskError::kExists && IsDirectoryPath(hostPath) ? DiskError::kNone : made;
}

std::string CurrentDirectory() {
  std::error_code error;
  std::string here = std::filesystem::current_path(error).string();
  return error ? "." : here;
}

std::string AbsolutePath(const std::string& hostPath) {
  std::error_code error;
  std::string absolute = std::filesystem::absolute(hostPath, error).string();
  return error ? hostPath : absolute;
}

std::string TidyAbsolutePath(const std::string& hostPath) {
  std::filesystem::path path = std::filesystem::absolute(hostPath.empty() ? "." : hostPath).lexically_normal();
  if (path.has_relative_path() && path.filename().empty()) path = path.parent_path();
  return path.string();
}

std::string JoinHostPath(const std::string& base, std::string_view path) {
  constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
  std::string joined = base;
  if (joined.empty() || (joined.back() != kSeparator && joined.back() != '/')) joined += kSeparator;
  return joined.append(path);
}

std::string_view DescribeDiskError(DiskError error) {
  switch (error) {
    case DiskError::kNone: return "Success";
    case DiskError::kNotFound: return "No such file or directory";
    case DiskError::kPathNotFound: return "Not a directory";
    case DiskError::kExists: return "File exists";
    case DiskError::kAccessDenied: return "Permission denied";
    case DiskError::kWriteProtected: return "Read-only file system";
    case DiskError::kLocked: return "Resource temporarily unavailable";
    case DiskError::kIsDirectory: return "Is a directory";
    case DiskError::kWrongChannel: return "Bad file descriptor";
    case DiskError::kDiskFull: return "No space left on device";
    case DiskError::kTooManyOpen: return "Too many open files";
    case DiskError::kBadName: return "Invalid file name";
    case DiskError::kNotReady: return "No medium found";
    case DiskError::kMediaError: return "Wrong medium type";
    case DiskError::kNoDevice: return "No such device";
    case DiskError::kIoError: return "Input/output error";
    case DiskError::kNoMemory: return "Cannot allocate memory";
    case DiskError::kNotALink: return "Not a symbolic link";
    case DiskError::kOther: break;
  }
  return "Unknown error";
}

}  // namespace kv
