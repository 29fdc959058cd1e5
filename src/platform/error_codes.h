#pragma once
// How a refusal of the Linux file system maps onto Korvanel's error codes, by meaning.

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

// The error code for errno `err` during `op`. `directoryMissing` tells a missing
// file (ENOENT with its directory present) from a missing directory.
int ErrorCodeFor(int err, FileOp op, bool directoryMissing = false);

// The code for an open refused for a reason with no code of its own (a FIFO, say).
int RefusedOpenCode(FileOp op);

}  // namespace kv
