#pragma once
// Whether the user running this process could open a file of the run the way the run opens
// it, tried for real rather than guessed from permission bits, so ACLs, read-only mounts and
// network shares answer for themselves. For korvanel-setup's check.

#include <string>
#include <string_view>

#include "platform/disk.h"

namespace kv {

// The suffix of the names check makes its trial files at, where a run makes none.
inline constexpr std::string_view kCheckSuffix = ".KVCHECK";

// Opens the existing file with `access` and closes it again; nothing is written.
DiskError ProbeOpen(Disk& disk, const std::string& hostPath, Access access);

// Whether a file could be made at `hostPath` as a replacement is made: a new one is created,
// locked as the run locks its temporary file, and removed; one already there must be a
// regular file this process could write and take over. kIsDirectory for a directory there;
// kExists for a symbolic link, FIFO, socket or device there, which is neither followed nor
// opened (a run removes it and makes its file anew).
DiskError ProbeNewFile(Disk& disk, const std::string& hostPath);

// Whether the file system takes the byte-range locks every run takes: the existing file is
// opened for reading and writing and locked whole without waiting. A lock another process
// holds shows that locks work, and is no failure.
DiskError ProbeLock(Disk& disk, const std::string& hostPath);

}  // namespace kv
