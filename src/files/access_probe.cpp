#include "files/access_probe.h"

namespace kv {

DiskError ProbeOpen(Disk& disk, const std::string& hostPath, Access access) {
  FileHandle file = kNoFile;
  const DiskError opened = disk.Open(hostPath, access, Creation::kExisting, {}, &file);
  if (opened == DiskError::kNone) disk.Close(file);
  return opened;
}

DiskError ProbeNewFile(Disk& disk, const std::string& hostPath) {
  FileInfo there;
  if (disk.InfoOfPath(hostPath, &there) == DiskError::kNone) {
    if (there.kind == FileKind::kDirectory) return DiskError::kIsDirectory;
    if (there.kind != FileKind::kRegular) return DiskError::kAccessDenied;
    return ProbeOpen(disk, hostPath, Access::kWrite);
  }
  FileHandle file = kNoFile;
  const DiskError made = disk.Open(hostPath, Access::kWrite, Creation::kNew, {}, &file);
  if (made == DiskError::kExists) return ProbeNewFile(disk, hostPath);  // a run made it meanwhile
  if (made != DiskError::kNone) return made;
  // Held locked while it goes, as a run holds its temporary file: a run that opened it in
  // between waits for the lock, then finds the name gone and starts over on a file of its own.
  // (Whether locks work at all is ProbeLock's question.)
  disk.LockRange(file, 0, 0, 0);
  const DiskError removed = disk.Remove(hostPath);
  disk.Close(file);
  return removed;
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
