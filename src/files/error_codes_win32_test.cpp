// GetLastError by meaning, then by the run's code table: what the Win32 disk's refusals become.
#include "platform/disk_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "files/error_codes.h"

namespace kv {
namespace {

TEST(ErrorCodes, MapWindowsErrorsByMeaning) {
  struct Case {
    DWORD error;
    FileOp op;
    bool directoryMissing;
    int code;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, FileOp::kOpenRead, false, 53},
      {ERROR_PATH_NOT_FOUND, FileOp::kOpenRead, true, 76},
      {ERROR_PATH_NOT_FOUND, FileOp::kOpenRandom, true, 76},
      {ERROR_FILE_NOT_FOUND, FileOp::kDelete, false, 53},
      {ERROR_ACCESS_DENIED, FileOp::kOpenRandom, false, 75},
      {ERROR_SHARING_VIOLATION, FileOp::kOpenRead, false, 70},
      {ERROR_LOCK_VIOLATION, FileOp::kWrite, false, 70},
      {ERROR_WRITE_PROTECT, FileOp::kOpenWrite, false, 70},
      {ERROR_NOT_READY, FileOp::kOpenRead, false, 71},
      {ERROR_BAD_UNIT, FileOp::kOpenRead, false, 68},
      {ERROR_INVALID_DRIVE, FileOp::kOpenRandom, false, 68},
      {ERROR_DISK_FULL, FileOp::kWrite, false, 61},
      {ERROR_HANDLE_DISK_FULL, FileOp::kWrite, false, 61},
      {ERROR_DISK_FULL, FileOp::kOpenWrite, false, 67},
      {ERROR_TOO_MANY_OPEN_FILES, FileOp::kOpenRead, false, 67},
      {ERROR_CRC, FileOp::kRead, false, 57},
      {ERROR_READ_FAULT, FileOp::kRead, false, 57},
      {ERROR_WRITE_FAULT, FileOp::kWrite, false, 57},
      {ERROR_INVALID_NAME, FileOp::kOpenRead, false, 64},
      {ERROR_FILENAME_EXCED_RANGE, FileOp::kOpenWrite, false, 64},
      {ERROR_BAD_PATHNAME, FileOp::kOpenAppend, false, 64},
      {ERROR_UNRECOGNIZED_MEDIA, FileOp::kRead, false, 72},
      {ERROR_NOT_ENOUGH_MEMORY, FileOp::kOpenRead, false, 7},
      {ERROR_INVALID_HANDLE, FileOp::kWrite, false, 75},
      {ERROR_CALL_NOT_IMPLEMENTED, FileOp::kOpenRead, false, 53},
      {ERROR_CALL_NOT_IMPLEMENTED, FileOp::kRead, false, 57},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorCodeFor(ErrorOfWin32(c.error), c.op, c.directoryMissing), c.code) << "Windows error " << c.error;
  }
}

}  // namespace
}  // namespace kv
