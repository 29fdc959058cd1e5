// errno by meaning, then by the run's code table: what the POSIX disk's refusals become.
#include "platform/disk_posix.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "files/error_codes.h"

namespace kv {
namespace {

TEST(ErrorCodes, MapErrnoByMeaning) {
  struct Case {
    int err;
    FileOp op;
    bool directoryMissing;
    int code;
  };
  const Case cases[] = {
      {ENOENT, FileOp::kOpenRead, false, 53},
      {ENOENT, FileOp::kOpenRead, true, 76},
      {ENOENT, FileOp::kOpenRandom, true, 76},
      {ENOENT, FileOp::kDelete, false, 53},
      {ENOTDIR, FileOp::kOpenWrite, false, 76},
      {EACCES, FileOp::kOpenRandom, false, 75},
      {EISDIR, FileOp::kOpenWrite, false, 75},
      {EROFS, FileOp::kWrite, false, 70},
      {EAGAIN, FileOp::kOpenAppend, false, 70},
      {ENOSPC, FileOp::kWrite, false, 61},
      {ENOSPC, FileOp::kOpenWrite, false, 67},
      {EDQUOT, FileOp::kWrite, false, 61},
      {EMFILE, FileOp::kOpenRead, false, 67},
      {ENFILE, FileOp::kOpenRandom, false, 67},
      {ENAMETOOLONG, FileOp::kOpenRead, false, 64},
      {EIO, FileOp::kRead, false, 57},
      {EIO, FileOp::kWrite, false, 57},
      {ENXIO, FileOp::kOpenRead, false, 68},
      {ENOMEDIUM, FileOp::kOpenRead, false, 71},
      {EMEDIUMTYPE, FileOp::kRead, false, 72},
      {EBADF, FileOp::kWrite, false, 75},
      {EXDEV, FileOp::kOpenRead, false, 53},
      {EXDEV, FileOp::kOpenWrite, false, 67},
      {EXDEV, FileOp::kOpenAppend, false, 75},
      {EXDEV, FileOp::kRead, false, 57},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorCodeFor(ErrorOfErrno(c.err), c.op, c.directoryMissing), c.code) << "errno " << c.err;
  }
}

}  // namespace
}  // namespace kv
