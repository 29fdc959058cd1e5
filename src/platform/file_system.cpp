#include "platform/file_system.h"

#include <filesystem>
#include <system_error>

namespace kv {

DiskError ReadWholeFile(Disk& disk, const std::string& hostPath, std::string* bytes) {
  FileHandle file = kNoFile;
  if (DiskError error = disk.Open(hostPath, Access::kRead, Creation::kExisting, {}, &file); error != DiskError::kNone) {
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
