#include "platform/error_codes.h"

#include <cerrno>

#include "errors/code_table.h"

namespace kv {

int ErrorCodeFor(int err, FileOp op, bool directoryMissing) {
  const bool opening = op == FileOp::kOpenRead || op == FileOp::kOpenWrite ||
                       op == FileOp::kOpenRandom || op == FileOp::kOpenAppend;
  switch (err) {
    case ENOENT:
      if (directoryMissing) return code::kPathNotFound;
      if (op == FileOp::kOpenRead || op == FileOp::kDelete) return code::kFileNotFound;
      return opening ? code::kPathFileAccessError : code::kDeviceIoError;
    case ENOTDIR:
      return code::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBADF:  // a read or write the channel was not opened for
      return code::kPathFileAccessError;
    case EROFS:  // a write-protected disk
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
    case EDEADLK:
      return code::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      // Creating a file in a full directory is "too many files"; a write that no longer fits is "disk full".
      return opening ? code::kTooManyFiles : code::kDiskFull;
    case EMFILE:
    case ENFILE:
      return code::kTooManyFiles;
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
      return code::kBadFileName;
    case ENXIO:
    case ENODEV:
      return code::kDeviceUnavailable;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return code::kDiskNotReady;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
      return code::kDiskMediaError;
#endif
    case ENOMEM:
      return code::kOutOfMemory;
    case EIO:
      return code::kDeviceIoError;
    default:
      break;
  }
  return RefusedOpenCode(op);
}

int RefusedOpenCode(FileOp op) {
  switch (op) {
    case FileOp::kOpenRead: return code::kFileNotFound;
    case FileOp::kOpenWrite: return code::kTooManyFiles;
    case FileOp::kOpenRandom:
    case FileOp::kOpenAppend:
    case FileOp::kDelete: return code::kPathFileAccessError;
    case FileOp::kRead:
    case FileOp::kWrite: return code::kDeviceIoError;
  }
  return code::kDeviceIoError;
}

}  // namespace kv
