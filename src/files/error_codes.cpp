#include "files/error_codes.h"

#include "errors/code_table.h"

namespace kv {

int ErrorCodeFor(DiskError error, FileOp op, bool directoryMissing) {
  const bool opening =
      op == FileOp::kOpenRead || op == FileOp::kOpenWrite || op == FileOp::kOpenRandom || op == FileOp::kOpenAppend;
  switch (error) {
    case DiskError::kNotFound:
      if (directoryMissing) return code::kPathNotFound;
      if (op == FileOp::kOpenRead || op == FileOp::kDelete) return code::kFileNotFound;
      return opening ? code::kPathFileAccessError : code::kDeviceIoError;
    case DiskError::kPathNotFound: return code::kPathNotFound;
    case DiskError::kAccessDenied:
    case DiskError::kIsDirectory:
    case DiskError::kWrongChannel: return code::kPathFileAccessError;
    case DiskError::kWriteProtected:
    case DiskError::kLocked: return code::kPermissionDenied;
    case DiskError::kDiskFull:
      // Creating a file in a full directory is "too many files"; a write that no longer fits is "disk full".
      return opening ? code::kTooManyFiles : code::kDiskFull;
    case DiskError::kTooManyOpen: return code::kTooManyFiles;
    case DiskError::kBadName: return code::kBadFileName;
    case DiskError::kNoDevice: return code::kDeviceUnavailable;
    case DiskError::kNotReady: return code::kDiskNotReady;
    case DiskError::kMediaError: return code::kDiskMediaError;
    case DiskError::kNoMemory: return code::kOutOfMemory;
    case DiskError::kIoError: return code::kDeviceIoError;
    case DiskError::kNone:
    case DiskError::kExists:
    case DiskError::kNotALink:
    case DiskError::kOther: break;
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
