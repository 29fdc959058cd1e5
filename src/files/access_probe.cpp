#include "files/access_probe.h"

namespace kv {

DiskError ProbeOpen(Disk& disk, const std::string& hostPath, Access access) {
  FileHandle file = kNoFile;
  const DiskError opened = disk.Open(hostPath, access, Creation::kExisting, {}, &file);
  if (opened == DiskError::kNone) disk.Close(file);
  return opened;
}

DiskError ProbeNewFile(Disk& disk, const std::string& hostPath) {
  constexpr OpenOptions kNoLinks = {.followLinks = false};
  // A name a run makes at the same moment is looked at again, a few times at most.
  for (int tries = 0; tries < 3; ++tries) {
    FileInfo there;
    if (disk.InfoOfName(hostPath, &there) == DiskError::kNone) {
      if (there.kind == FileKind::kDirectory) return DiskError::kIsDirectory;
      // A link (dangling or not), a FIFO, a socket or a device is never followed or opened.
      if (there.kind != FileKind::kRegular) return DiskError::kExists;
      FileHandle file = kNoFile;
      const DiskError opened = disk.Open(hostPath, Access::kWrite, Creation::kExisting, kNoLinks, &file);
      if (opened == DiskError::kNone) disk.Close(file);
      if (opened == DiskError::kNotFound) continue;  // gone meanwhile
      return opened;
    }
    FileHandle file = kNoFile;
    const DiskError made = disk.Open(hostPath, Access::kWrite, Creation::kNew, kNoLinks, &file);
    if (made == DiskError::kExists) continue;  // a run made it meanwhile
    if (made != DiskError::kNone) return made;
    // Held locked while it goes, as a run holds its temporary file: a run that opened it in
    // between waits for the lock, then finds the name gone and starts over on a file of its own.
    // (Whether locks work at all is ProbeLock's question.)
    disk.LockRange(file, 0, 0, 0);
    const DiskError removed = disk.Remove(hostPath);
    disk.Close(file);
    return removed;
  }
  return DiskError::kExists;
}

DiskError ProbeLock(Disk& disk, const std::string& hostPath) {
  FileHandle file = kNoFile;
  const DiskError opened = disk.Open(hostPath, Access::kReadWrite, Creation::kExisting, {}, &file);
  if (opened != DiskError::kNone) return opened;
  const DiskError locked = disk.LockRange(file, 0, 0, 0);
  disk.Close(file);
  return locked == DiskError::kLocked ? DiskError::kNone : locked;
}

}  // namespace kv
