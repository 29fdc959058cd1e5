#pragma once
// A file rewritten whole, the way a lock file works: Begin makes the temporary file
// "<target>.KVTMP" (or the suffix given) beside the target, or takes over the one a killed writer left, and holds
// a lock on it whole, which makes writers of the target take turns; the caller writes the
// new content through Handle(); Commit puts it on the medium and in the target's place in
// one step; RollBack removes it, so the old file stays whole.
//
// Only a regular file of the process's own user with one name is ever taken over. Anything
// else at the temporary name (a link, a device, another user's file, a second name of some
// other file) is never followed, written into or given attributes: it is removed and the
// file made anew, exclusively, or Begin fails. Another user's file is removed only once its
// lock is this process's (that user's pass may be writing it), waited for as for its own.

#include <chrono>
#include <string>
#include <string_view>

#include "platform/disk.h"
#include "files/run_files.h"

namespace kv {

// The step of a replacement that a DiskError comes from.
enum class ReplacementStep { kNone, kOpen, kLock, kRemove, kWrite, kRename };

class Replacement {
 public:
  Replacement() = default;
  // The run's files and KORVANEL.CFG are written as "<target>.KVTMP", which check and the
  // sysop's guide know as a run's leftover; the tools' own outputs (the viewer's page, the door
  // map) as "<target>.KVNEW", the name their manuals give, so neither is taken for the other.
  explicit Replacement(Disk& disk, std::string_view suffix = kTemporarySuffix) : disk_(&disk), suffix_(suffix) {}
  Replacement(Replacement&& other) noexcept { *this = std::move(other); }
  Replacement& operator=(Replacement&& other) noexcept;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() { RollBack(); }

  // Starts replacing `target` (a path with its links followed). `old` holds the facts of the
  // file there, or is nullptr when there is none; the new file gets its permission bits and,
  // where the process may set it, its owner. Waits at most timeoutMs for another writer, then
  // gives kLocked at step kLock.
  DiskError Begin(const std::string& target, const FileInfo* old, int timeoutMs);
  // After a failed Begin: the directory let no new file be made there, and nothing stood at
  // the temporary name (the one case a caller may write the target in place).
  bool DirectoryRefused() const { return directoryRefused_; }
  ReplacementStep FailedStep() const { return step_; }

  bool Active() const { return file_ != kNoFile; }
  FileHandle Handle() const { return file_; }
  const FileIdentity& Identity() const { return identity_; }

  // Every byte is written: the new file is synced, put in the target's place (or, where the
  // system keeps another process's open target from being replaced, copied over it), the
  // directory synced, and the file closed. On a failure the replacement is still active, for
  // RollBack.
  DiskError Commit();
  // After Commit: the target could not be renamed over (held open on Windows, a mount point
  // of its own on Linux) and was rewritten in place instead.
  bool CopiedOver() const { return copiedOver_; }
  // Removes the temporary file (if it is still the one written) and closes it.
  void RollBack();
  // Whether the temporary name still holds the file written (another user's run may have
  // removed it): a refused rename is then the directory's refusal.
  bool StillAtItsName() const;

 private:
  // What became of another's file at the temporary name: this process's to remove now, gone
  // from the name (look again), or still locked when the wait ran out.
  enum class Turn { kYours, kLeft, kTimedOut };

  DiskError Failed(ReplacementStep step, DiskError error);
  Turn TakeTurnFrom(FileHandle fd, const FileInfo& info, std::chrono::steady_clock::time_point deadline,
                    FileHandle* turn);
  bool NameHolds(const FileIdentity& identity) const;
  bool DirectoryTakesFiles() const;
  DiskError CopyOver();
  void CloseFile();

  Disk* disk_ = nullptr;
  std::string_view suffix_ = kTemporarySuffix;
  std::string temporaryPath_;
  std::string targetPath_;
  FileHandle file_ = kNoFile;
  FileIdentity identity_;
  ReplacementStep step_ = ReplacementStep::kNone;
  bool directoryRefused_ = false;
  bool copiedOver_ = false;
};

}  // namespace kv
