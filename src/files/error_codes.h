#pragma once
// How a refusal of the file system maps onto Korvanel's error codes, by meaning: the one
// table for every system, whose own errors each Disk maps onto DiskError.

#include "platform/disk.h"

namespace kv {

enum class FileOp {
  kOpenRead,    // opening for reading
  kOpenWrite,   // opening for writing (replace)
  kOpenRandom,  // opening for record access
  kOpenAppend,  // opening for appending
  kRead,
  kWrite,
  kDelete,
};

// The error code for `error` during `op`. `directoryMissing` tells a missing file (its
// directory present) from a missing directory.
int ErrorCodeFor(DiskError error, FileOp op, bool directoryMissing = false);

// The code for an open refused for a reason with no code of its own (a FIFO, say).
int RefusedOpenCode(FileOp op);

}  // namespace kv
