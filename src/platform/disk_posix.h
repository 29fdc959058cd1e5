#pragma once
// The POSIX Disk's one table from errno to what went wrong.

#include "platform/disk.h"

namespace kv {

DiskError ErrorOfErrno(int err);

}  // namespace kv
