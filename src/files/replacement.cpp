#include "files/replacement.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "files/write_all.h"
#include "platform/dos_path.h"

namespace kv {
namespace {

bool IsDenial(DiskError error) { return error == DiskError::kAccessDenied || error == DiskError::kWriteProtected; }

// A file this process may take over: its own, regular, known by no other name.
bool IsOwnLeftover(const FileInfo& info) {
  return info.kind == FileKind::kRegular && info.ownedByProcess && info.links == 1;
}

constexpr OpenOptions kNoLinks = {.followLinks = false};

// How long another user's temporary file must have stood unchanged, unlocked, to be taken for
// a killed run's leftover by a process that may only read it.
constexpr std::int64_t kLeftoverSeconds = 2;

}  // namespace

Replacement& Replacement::operator=(Replacement&& other) noexcept {
  if (this == &other) return *this;
  RollBack();
  disk_ = other.disk_;
  suffix_ = other.suffix_;
  temporaryPath_ = std::move(other.temporaryPath_);
  targetPath_ = std::move(other.targetPath_);
  file_ = other.file_;
  identity_ = other.identity_;
  step_ = other.step_;
  directoryRefused_ = other.directoryRefused_;
  copiedOver_ = other.copiedOver_;
  other.file_ = kNoFile;
  other.temporaryPath_.clear();
  return *this;
}

DiskError Replacement::Failed(ReplacementStep step, DiskError error) {
  step_ = step;
  return error;
}

DiskError Replacement::Begin(const std::string& target, const FileInfo* old, int timeoutMs) {
  RollBack();
  step_ = ReplacementStep::kNone;
  directoryRefused_ = false;
  targetPath_ = target;
  temporaryPath_ = target + std::string(suffix_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  FileInfo held;
  for (int vanished = 0;;) {
    FileHandle fd = kNoFile;
    FileInfo info;
    DiskError opened = disk_->Open(temporaryPath_, Access::kWrite, Creation::kAny, kNoLinks, &fd);
    bool own = false;
    if (opened == DiskError::kNone) {
      if (const DiskError described = disk_->Info(fd, &info); described != DiskError::kNone) {
        disk_->Close(fd);
        return Failed(ReplacementStep::kOpen, described);
      }
      own = IsOwnLeftover(info);
    } else if (disk_->InfoOfName(temporaryPath_, &info) != DiskError::kNone) {
      // Another user's file refused the open and has gone since (put in place): look again,
      // within the wait while the directory itself takes new files. A refusal with nothing at
      // the name three times over in one that does not (or cannot say) is the directory's.
      if (IsDenial(opened) && std::chrono::steady_clock::now() < deadline &&
          (vanished++ < 2 || DirectoryTakesFiles())) {
        continue;
      }
      directoryRefused_ = IsDenial(opened);
      return Failed(ReplacementStep::kOpen, opened);
    }
    if (!own) {
      FileHandle turn = kNoFile;
      const Turn taken = TakeTurnFrom(fd, info, deadline, &turn);
      if (taken == Turn::kTimedOut) return Failed(ReplacementStep::kLock, DiskError::kLocked);
      if (taken == Turn::kLeft) {
        // Put in place or removed by its writer: look again.
        if (std::chrono::steady_clock::now() < deadline) continue;
        return Failed(ReplacementStep::kLock, DiskError::kLocked);
      }
      // Removing a link removes the link, not what it leads to; a file whose lock is held
      // here goes before the lock does, so its waiters find the name gone.
      const DiskError removed = disk_->Remove(temporaryPath_);
      if (turn != kNoFile) disk_->Close(turn);
      if (removed != DiskError::kNone && removed != DiskError::kNotFound)
        return Failed(ReplacementStep::kRemove, removed);
      opened = disk_->Open(temporaryPath_, Access::kWrite, Creation::kNew, kNoLinks, &fd);
      if (opened == DiskError::kExists) {
        // Another writer made one meanwhile: its turn comes first.
        if (std::chrono::steady_clock::now() < deadline) continue;
        return Failed(ReplacementStep::kLock, DiskError::kLocked);
      }
      if (opened != DiskError::kNone) return Failed(ReplacementStep::kOpen, opened);
      const DiskError described = disk_->Info(fd, &info);
      if (described != DiskError::kNone) {
        disk_->Close(fd);
        disk_->Remove(temporaryPath_);
        return Failed(ReplacementStep::kOpen, described);
      }
    }
    file_ = fd;
    identity_ = info.identity;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const DiskError locked = disk_->LockRange(fd, 0, 0, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (locked != DiskError::kNone) {
      CloseFile();  // another writer's file, or one that is no longer at its name: left alone
      return Failed(ReplacementStep::kLock, locked);
    }
    // The writer waited for may have put its file in place meanwhile: then the lock is on the
    // new target, not on a temporary file, and the wait starts over on a fresh one.
    if (disk_->InfoOfName(temporaryPath_, &held) == DiskError::kNone && held.identity == identity_) break;
    CloseFile();
  }
  // A temporary file a killed run left behind is taken over, emptied first (as it is under
  // the lock: the killed node may have written to it after it was first looked at).
  if (held.size != 0) {
    const DiskError emptied = disk_->Truncate(file_, 0);
    if (emptied != DiskError::kNone) {
      RollBack();
      return Failed(ReplacementStep::kWrite, emptied);
    }
  }
  // The old file's permission bits, and its owner where the process may set it: else its own.
  if (old != nullptr &&
      (held.permissions != old->permissions || held.owner != old->owner || held.group != old->group)) {
    disk_->TakeAttributes(file_, *old);
  }
  return DiskError::kNone;
}

// A file at the temporary name that is not this process's to take over. What a pass makes (a
// regular file of one name) may be another user's pass writing it now, so it is removed only
// once this process holds its lock, taken through `fd` where it may write the file; that lock
// also keeps other removers away. A file it may only read is waited for through a shared lock
// (which waits for the writer all the same), but two readers could both take one and remove
// it at once, the second taking away the file the first has just made: so it is removed only
// when it has stood unchanged for a while (a killed run's leftover, not a pass's new file
// that its writer has not locked yet), or once the bounded wait is over; so is a file it may
// not even read, which cannot be asked at all. Anything else is no pass's, and goes at once. `fd` is closed, or the
// handle holding a lock handed on in `turn`, to be closed after the removal.
Replacement::Turn Replacement::TakeTurnFrom(FileHandle fd, const FileInfo& info,
                                            std::chrono::steady_clock::time_point deadline, FileHandle* turn) {
  // A file that has left its name since it was looked at (renamed into place, or removed: no
  // name at all) is nobody's leftover, and what is there now is looked at anew.
  if (info.links == 0 || !NameHolds(info.identity)) {
    if (fd != kNoFile) disk_->Close(fd);
    return Turn::kLeft;
  }
  if (info.kind != FileKind::kRegular || info.links != 1) {
    if (fd != kNoFile) disk_->Close(fd);
    return Turn::kYours;
  }
  const auto left = [&] {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::int64_t>(ms.count(), 0));
  };
  if (fd != kNoFile) {
    if (disk_->LockRange(fd, 0, 0, left()) == DiskError::kLocked) {
      disk_->Close(fd);
      return Turn::kTimedOut;
    }
    // (A file system without locks has no writer to wait for: the own file's lock fails the same.)
    if (!NameHolds(info.identity)) {
      disk_->Close(fd);
      return Turn::kLeft;
    }
    *turn = fd;
    return Turn::kYours;
  }
  for (;;) {
    FileHandle file = kNoFile;
    FileInfo opened;
    DiskError locked = DiskError::kAccessDenied;  // not asked: the file could not be read
    if (disk_->Open(temporaryPath_, Access::kRead, Creation::kExisting, kNoLinks, &file) == DiskError::kNone) {
      locked = disk_->Info(file, &opened) == DiskError::kNone && opened.identity == info.identity
                   ? disk_->LockShared(file, left())
                   : DiskError::kLocked;
    }
    const auto closeFile = [&] {
      if (file != kNoFile) disk_->Close(file);
    };
    FileInfo there;
    if (disk_->InfoOfName(temporaryPath_, &there) != DiskError::kNone || there.identity != info.identity) {
      closeFile();
      return Turn::kLeft;
    }
    const bool over = std::chrono::steady_clock::now() >= deadline;
    if (locked == DiskError::kLocked && over) {
      closeFile();
      return Turn::kTimedOut;
    }
    const std::int64_t unchangedFor = static_cast<std::int64_t>(std::time(nullptr)) - there.modified;
    if (over || (locked != DiskError::kLocked && unchangedFor >= kLeftoverSeconds)) {
      *turn = file;
      return Turn::kYours;
    }
    closeFile();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool Replacement::DirectoryTakesFiles() const {
  const std::string directory = ParentOf(temporaryPath_);
  return disk_->CheckWritable(directory.empty() ? "." : directory) == DiskError::kNone;
}

bool Replacement::NameHolds(const FileIdentity& identity) const {
  FileInfo there;
  return disk_->InfoOfName(temporaryPath_, &there) == DiskError::kNone && there.identity == identity;
}

// Whether the temporary name still holds the file written: another user's run may have
// removed it and made its own there, which is not this one's to rename or remove.
bool Replacement::StillAtItsName() const { return NameHolds(identity_); }

DiskError Replacement::Commit() {
  if (!Active()) return Failed(ReplacementStep::kWrite, DiskError::kWrongChannel);
  // On the medium before it takes the target's name: after a power cut the target holds the
  // old content or the new, never a file whose name is there and its bytes not.
  if (DiskError synced = disk_->Sync(file_); synced != DiskError::kNone) return Failed(ReplacementStep::kWrite, synced);
  if (!StillAtItsName()) return Failed(ReplacementStep::kRename, DiskError::kAccessDenied);
  DiskError renamed = disk_->Rename(temporaryPath_, targetPath_);
  const bool copied = renamed == DiskError::kLocked && (renamed = CopyOver()) == DiskError::kNone;
  copiedOver_ = copied;
  if (renamed != DiskError::kNone) return Failed(ReplacementStep::kRename, renamed);
  if (!copied) {
    temporaryPath_.clear();  // renamed: the temporary file is the target now
    if (DiskError synced = disk_->SyncDirectory(ParentOf(targetPath_)); synced != DiskError::kNone) {
      CloseFile();
      return Failed(ReplacementStep::kRename, synced);
    }
  }
  RollBack();  // copied: the temporary file goes; renamed: only closed
  return DiskError::kNone;
}

void Replacement::RollBack() {
  if (file_ == kNoFile) return;
  // Removed while still locked, so a writer waiting for the lock finds it gone.
  if (!temporaryPath_.empty() && StillAtItsName()) disk_->Remove(temporaryPath_);
  temporaryPath_.clear();
  CloseFile();
}

void Replacement::CloseFile() {
  if (file_ != kNoFile) disk_->Close(file_);
  file_ = kNoFile;
}

// Where the system will not put a file in the place of one another process holds open (on
// Windows, a reader without delete sharing), the old file is rewritten in place instead.
DiskError Replacement::CopyOver() {
  FileHandle from = kNoFile, to = kNoFile;
  DiskError error = disk_->Open(temporaryPath_, Access::kRead, Creation::kExisting, kNoLinks, &from);
  if (error != DiskError::kNone) return error;
  error = disk_->Open(targetPath_, Access::kWrite, Creation::kExisting, {}, &to);
  std::vector<char> chunk(64 * 1024);
  std::uint64_t at = 0;
  while (error == DiskError::kNone) {
    std::size_t got = 0;
    error = disk_->ReadAt(from, chunk.data(), chunk.size(), at, &got);
    if (error != DiskError::kNone || got == 0) break;
    error = WriteAll(*disk_, to, std::string_view(chunk.data(), got), at);
    at += got;
  }
  if (error == DiskError::kNone) error = disk_->Truncate(to, at);
  if (error == DiskError::kNone) error = disk_->Sync(to);
  if (to != kNoFile) disk_->Close(to);
  disk_->Close(from);
  return error;
}

}  // namespace kv
