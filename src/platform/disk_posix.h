#pragma once
// The POSIX Disk's one table from errno to what went wrong, and its user of the process.

#include "platform/disk.h"

namespace kv {

DiskError ErrorOfErrno(int err);

// The user the process runs as is asked once, not for every file's facts; a child that
// becomes another user says so, and the next facts ask again.
void ForgetProcessUser();

}  // namespace kv
