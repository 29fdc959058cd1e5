#include "files/channels.h"

#include <algorithm>
#include <cstring>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "platform/ascii_case.h"
#include "platform/dos_path.h"
#include "files/error_codes.h"
#include "files/write_all.h"

namespace kv {
namespace {

bool IsDenial(DiskError error) { return error == DiskError::kAccessDenied || error == DiskError::kWriteProtected; }

FileOp OpenOp(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead: return FileOp::kOpenRead;
    case OpenMode::kWrite: return FileOp::kOpenWrite;
    case OpenMode::kRandom: return FileOp::kOpenRandom;
    case OpenMode::kAppend: return FileOp::kOpenAppend;
    case OpenMode::kReplace: return FileOp::kOpenWrite;
  }
  return FileOp::kOpenRead;
}

bool Writes(OpenMode mode) {
  return mode == OpenMode::kWrite || mode == OpenMode::kAppend || mode == OpenMode::kReplace;
}

// ERROR.LOG, the one file appended to, is also the one file not shared: nodes take turns.
OpenOptions OptionsFor(OpenMode mode) {
  if (mode == OpenMode::kAppend) return {.append = true, .sharing = Sharing::kExclusive};
  return {};
}

constexpr std::string_view kReadOnlyCause = "its file system is read-only: remount it read-write";

// A refusal of the file system as its code; a read-only file system says so, since its code
// (70) is the one another node's lock gives too.
[[noreturn]] void FailOn(DiskError error, FileOp op, bool directoryMissing = false) {
  const int code = ErrorCodeFor(error, op, directoryMissing);
  if (error == DiskError::kWriteProtected) throw Failure{code, std::string(kReadOnlyCause)};
  Fail(code);
}

std::string Seconds(int milliseconds) { return std::to_string(milliseconds / 1000) + " seconds"; }

std::string_view LastName(std::string_view path) {  // either separator: DOS paths and host paths alike
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

Channels::~Channels() {
  for (File& file : files_) {
    if (file.replacement.Active()) {
      file.replacement.RollBack();
    } else if (file.fd != kNoFile) {
      disk_.Close(file.fd);
    }
  }
}

Channels::File& Channels::Get(int channel) {
  if (!IsChannel(channel) || files_[channel].fd == kNoFile) Fail(code::kBadFileNameOrNumber);
  return files_[channel];
}

// Tells "no such file" from "no such directory" after a kNotFound.
bool Channels::DirectoryMissing(const std::string& hostPath) {
  FileInfo parent;
  return disk_.InfoOfPath(ParentOf(hostPath), &parent) != DiskError::kNone || parent.kind != FileKind::kDirectory;
}

// A write to a file that could only be opened for reading: a write-protected disk is
// "permission denied", a read-only file an access error.
void Channels::FailNotWritable(const File& file) const {
  if (file.writeProtected) throw Failure{code::kPermissionDenied, std::string(kReadOnlyCause)};
  Fail(code::kPathFileAccessError);
}

bool Channels::IsOpen(int channel) const { return IsChannel(channel) && files_[channel].fd != kNoFile; }

DiskError Channels::OpenOrCreate(const std::string& hostPath, Access access, const OpenOptions& options,
                                 Missing missing, FileHandle* fd) {
  DiskError error = disk_.Open(hostPath, access, Creation::kExisting, options, fd);
  if (error != DiskError::kNotFound || missing != Missing::kCreate) return error;
  // Create only what is not there, so the run knows the file is its own and no other
  // process's file is ever taken for a new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    error = disk_.Open(hostPath, access, Creation::kNew, options, fd);
    if (error != DiskError::kExists) return error;
    error = disk_.Open(hostPath, access, Creation::kExisting, options, fd);  // another process made it meanwhile
    if (error != DiskError::kNotFound) return error;
  }
  return disk_.Open(hostPath, access, Creation::kAny, options, fd);  // a link to a missing file: make its target
}

DiskError Channels::OpenWithFallbacks(const std::string& hostPath, OpenMode mode, Missing missing, File& file) {
  file.writable = mode != OpenMode::kRead;
  file.writeProtected = false;
  FileHandle* fd = &file.fd;
  const OpenOptions options = OptionsFor(mode);
  switch (mode) {
    case OpenMode::kRead: return disk_.Open(hostPath, Access::kRead, Creation::kExisting, options, fd);
    case OpenMode::kWrite:
    case OpenMode::kReplace: return OpenOrCreate(hostPath, Access::kWrite, options, Missing::kCreate, fd);
    case OpenMode::kRandom: {
      DiskError error = OpenOrCreate(hostPath, Access::kReadWrite, options, missing, fd);
      if (error == DiskError::kNone || !IsDenial(error)) return error;
      file.writeProtected = error == DiskError::kWriteProtected;
      error = OpenOrCreate(hostPath, Access::kWrite, options, missing, fd);
      if (error == DiskError::kNone || !IsDenial(error)) return error;
      file.writable = false;
      return disk_.Open(hostPath, Access::kRead, Creation::kExisting, options, fd);
    }
    case OpenMode::kAppend: {
      DiskError error = OpenOrCreate(hostPath, Access::kReadWrite, options, missing, fd);
      if (error == DiskError::kNone || !IsDenial(error)) return error;
      // A file that could be written but not read still cannot be appended to.
      error = OpenOrCreate(hostPath, Access::kWrite, options, missing, fd);
      if (error != DiskError::kNone) return error;
      disk_.Close(*fd);
      *fd = kNoFile;
      return DiskError::kAccessDenied;
    }
  }
  return DiskError::kOther;
}

// A FIFO or socket could block the run or never end; only writing may go to a device. A
// directory is left to the open, which names it as such.
bool Channels::Usable(FileKind kind, OpenMode mode) {
  return kind == FileKind::kRegular || kind == FileKind::kDirectory ||
         (kind == FileKind::kCharacterDevice && Writes(mode));
}

// A file that must be there and is not one the run can use is not found, as if it were missing.
void Channels::RefuseUnusable(FileKind kind, OpenMode mode, Missing missing) {
  if (Usable(kind, mode)) return;
  Fail(missing == Missing::kFail ? code::kFileNotFound : RefusedOpenCode(OpenOp(mode)));
}

void Channels::CheckNotHeld(const FileIdentity& identity, OpenMode mode, int except) const {
  for (int channel = kRecordChannel; IsChannel(channel); ++channel) {
    const File& held = files_[channel];
    if (channel == except || held.fd == kNoFile) continue;
    if (held.identity == identity && (Writes(mode) || Writes(held.mode))) {
      Fail(code::kFileAlreadyOpen);
    }
  }
}

void Channels::Remember(const FileIdentity& identity) {
  if (!IsRunFile(identity)) runFiles_.push_back(identity);
}

bool Channels::IsRunFile(const FileIdentity& identity) const {
  return std::find(runFiles_.begin(), runFiles_.end(), identity) != runFiles_.end();
}

// `info` is the facts of the file at `target`, or nullptr when none is there yet: then a
// protected file that is not there yet either is it when both names are one name in one
// directory, letter case aside (the run would make one file and later find it as the other).
bool Channels::IsProtected(const std::string& target, const FileInfo* info) {
  for (const std::string& dosPath : protected_) {
    if (dosPath.empty()) continue;
    const bool sameName = EqualIgnoringAsciiCase(LastName(target), LastName(dosPath));
    // A file of one name, which is not this one's, cannot be it: no lookup needed.
    if (!sameName && (info == nullptr || (disk_.SeesSymbolicLinks() && info->links < 2))) continue;
    const std::string hostPath = paths_.Map(Spelled(dosPath));
    FileInfo found;
    const DiskError lookup = disk_.InfoOfPath(hostPath, &found);
    if (lookup == DiskError::kNone) {
      if (info != nullptr && found.identity == info->identity) return true;
      continue;
    }
    FileInfo here, there;
    if (info == nullptr && sameName && disk_.InfoOfPath(ParentOf(target), &here) == DiskError::kNone &&
        disk_.InfoOfPath(ParentOf(hostPath), &there) == DiskError::kNone && here.identity == there.identity) {
      return true;
    }
  }
  return false;
}

void Channels::SpellAs(std::string_view shown, std::string_view spelled) {
  if (!shown.empty() && shown.size() == spelled.size()) spellings_.emplace_back(shown, spelled);
}

std::string Channels::Spelled(std::string_view dosPath) const {
  const std::pair<std::string, std::string>* best = nullptr;
  for (const auto& spelling : spellings_) {
    const std::string& shown = spelling.first;
    if (!dosPath.starts_with(shown) || (best != nullptr && shown.size() <= best->first.size())) continue;
    if (dosPath.size() == shown.size() || dosPath[shown.size()] == '\\' || dosPath[shown.size()] == '/') {
      best = &spelling;
    }
  }
  if (best == nullptr) return std::string(dosPath);
  return best->second + std::string(dosPath.substr(best->first.size()));
}

void Channels::Open(int channel, std::string_view dosPath, OpenMode mode, Missing missing) {
  currentPath_ = dosPath;
  if (dosPath.empty()) Fail(code::kBadFileNameOrNumber);
  if (!IsChannel(channel) || files_[channel].fd != kNoFile) Fail(code::kFileAlreadyOpen);
  if (mode == OpenMode::kReplace) {
    OpenReplacement(channel, dosPath);
    return;
  }
  // A file spelled as on disk opens at once; only a failure pays for the case-insensitive
  // lookup, and then every rule of the open (fallbacks, creation) applies to what it found.
  // Looked at before it is opened, so a FIFO or socket is refused unopened: even an open that
  // does not block would let a writer waiting on a FIFO through.
  File file;
  const std::string spelled = Spelled(dosPath);
  std::string hostPath = PathMapper::AsWritten(spelled);
  FileInfo seen;
  const DiskError looked = disk_.InfoOfPath(hostPath, &seen);
  static constexpr Access kFirstAccess[] = {Access::kRead, Access::kWrite, Access::kReadWrite, Access::kReadWrite,
                                            Access::kWrite};
  DiskError error = looked;  // what the open would answer for a name it cannot reach
  if (looked == DiskError::kNone) {
    RefuseUnusable(seen.kind, mode, missing);
    error = disk_.Open(hostPath, kFirstAccess[static_cast<int>(mode)], Creation::kExisting, OptionsFor(mode), &file.fd);
  }
  if (error == DiskError::kNone) {
    file.writable = mode != OpenMode::kRead;
  } else if (error == DiskError::kNotFound || error == DiskError::kPathNotFound) {
    hostPath = paths_.Map(spelled);
    if (disk_.InfoOfPath(hostPath, &seen) == DiskError::kNone) RefuseUnusable(seen.kind, mode, missing);
    error = OpenWithFallbacks(hostPath, mode, missing, file);
  } else if (IsDenial(error) && (mode == OpenMode::kRandom || mode == OpenMode::kAppend)) {
    error = OpenWithFallbacks(hostPath, mode, missing, file);  // the fallbacks of a refused access
  }
  if (error != DiskError::kNone) {
    // Where the system itself refuses a second open of a file (a share mode), it may be one
    // this run holds: that is code 55, as where the open goes through.
    if (error == DiskError::kLocked) {
      FileInfo held;
      if (disk_.InfoOfPath(hostPath, &held) == DiskError::kNone) CheckNotHeld(held.identity, mode, channel);
    }
    const bool directoryMissing = error == DiskError::kNotFound && DirectoryMissing(hostPath);
    if (error == DiskError::kNotFound && missing == Missing::kLeave && !directoryMissing) return;
    // A file that must be there and is not: "not found", whatever the open was for.
    if (error == DiskError::kNotFound && missing == Missing::kFail && !directoryMissing) Fail(code::kFileNotFound);
    FailOn(error, OpenOp(mode), directoryMissing);
  }
  file.mode = mode;
  const FileHandle fd = file.fd;
  FileInfo info;
  const DiskError infoError = disk_.Info(fd, &info);
  if (infoError != DiskError::kNone || info.kind == FileKind::kDirectory) {
    disk_.Close(fd);
    Fail(infoError != DiskError::kNone ? ErrorCodeFor(infoError, OpenOp(mode)) : code::kPathFileAccessError);
  }
  // What took the name's place since it was looked at is refused all the same.
  if (!Usable(info.kind, mode)) {
    disk_.Close(fd);
    RefuseUnusable(info.kind, mode, missing);
  }
  try {
    CheckNotHeld(info.identity, mode, channel);
  } catch (const Failure&) {
    disk_.Close(fd);
    throw;
  }
  if (info.kind == FileKind::kCharacterDevice) disk_.MakeBlocking(fd);
  file.regular = info.kind == FileKind::kRegular;
  file.identity = info.identity;
  file.length = info.size;
  file.lengthKnown = file.regular;
  file.readAhead = mode == OpenMode::kRead ? 4096 : 0;
  files_[channel] = std::move(file);
  Remember(info.identity);
}

// The file a chain of links ends at (a loop ends after 40 hops, where the open then fails).
std::string Channels::ResolveLinks(const std::string& hostPath) {
  std::string path = hostPath;
  for (int hops = 0; hops < 40; ++hops) {
    std::string target;
    if (disk_.ReadLink(path, &target) != DiskError::kNone || target.empty()) return path;
    path = std::move(target);
  }
  return path;
}

void Channels::NoteLock(File& file) {
  if (file.locked) return;
  file.locked = true;
  if (locksHeld_++ == 0 && lockObserver_) lockObserver_(true);
}

void Channels::OpenReplacement(int channel, std::string_view dosPath) {
  const std::string spelled = Spelled(dosPath);
  std::string hostPath = PathMapper::AsWritten(spelled);
  FileInfo seen;
  const bool spelledAsOnDisk = disk_.InfoOfPath(hostPath, &seen) == DiskError::kNone;
  if (!spelledAsOnDisk) hostPath = paths_.Map(spelled);
  // A link stays a link: the file it leads to is the one replaced.
  const std::string target = ResolveLinks(hostPath);
  FileInfo old = seen;
  const DiskError oldResult = spelledAsOnDisk && target == hostPath ? DiskError::kNone : disk_.InfoOfPath(target, &old);
  const bool exists = oldResult == DiskError::kNone;
  if (!exists) {
    if (oldResult != DiskError::kNotFound) FailOn(oldResult, FileOp::kOpenWrite);
    if (DirectoryMissing(target)) Fail(code::kPathNotFound);
    // A log not made yet is the log all the same.
    if (IsProtected(target, nullptr)) Fail(code::kFileAlreadyOpen);
  } else {
    // The configuration, the caller file, the database, the log: never the menu.
    if (IsRunFile(old.identity) || IsProtected(target, &old)) Fail(code::kFileAlreadyOpen);
    if (old.kind == FileKind::kDirectory) Fail(code::kPathFileAccessError);
    if (old.kind != FileKind::kRegular && old.kind != FileKind::kCharacterDevice) {
      Fail(RefusedOpenCode(FileOp::kOpenWrite));
    }
    if (old.kind == FileKind::kRegular) {
      // The old file must be one the run could rewrite, as when it was written in place.
      const DiskError refused = disk_.CheckWritable(target);
      if (refused == DiskError::kAccessDenied) {
        throw Failure{ErrorCodeFor(refused, FileOp::kOpenWrite),
                      old.ownedByProcess
                          ? "it is read-only: give it write permission (chmod u+w) or remove it, and the next "
                            "run writes it anew"
                          : "it belongs to another user and this run's user may not write it: give it to the user "
                            "the board runs Korvanel as (chown), or remove it"};
      }
      if (refused != DiskError::kNone) FailOn(refused, FileOp::kOpenWrite);
    }
  }

  File file;
  file.mode = OpenMode::kReplace;
  file.writable = true;
  if (exists && old.kind == FileKind::kCharacterDevice) {
    OpenInPlace(channel, dosPath, target, file);
    return;
  }
  Replacement replacement(disk_);
  const DiskError begun = replacement.Begin(target, exists ? &old : nullptr, kLockWaitMs);
  if (begun != DiskError::kNone) {
    if (replacement.DirectoryRefused()) {
      OpenInPlace(channel, dosPath, target, file);  // the directory takes no new file: the old one is written over
      return;
    }
    // What is in the way is a file at the temporary name: the failure names it.
    if (replacement.FailedStep() == ReplacementStep::kRemove)
      currentPath_ = std::string(dosPath) + std::string(kTemporarySuffix);
    switch (replacement.FailedStep()) {
      case ReplacementStep::kLock:
        if (begun != DiskError::kLocked) FailOn(begun, FileOp::kWrite);
        throw Failure{code::kPermissionDenied, "another run held " + std::string(LastName(dosPath)) +
                                                   std::string(kTemporarySuffix) +
                                                   ", where each run writes the new menu, locked for " +
                                                   Seconds(kLockWaitMs) + ": the menu stays as it was"};
      case ReplacementStep::kOpen: FailOn(begun, FileOp::kOpenWrite);
      case ReplacementStep::kRemove:
        if (begun != DiskError::kAccessDenied) FailOn(begun, FileOp::kDelete);
        throw Failure{ErrorCodeFor(begun, FileOp::kDelete),
                      "another user's file, which this run's user may not remove, stands where each run writes "
                      "the new menu: remove it"};
      default: FailOn(begun, FileOp::kWrite);
    }
  }
  file.fd = replacement.Handle();
  file.identity = replacement.Identity();
  file.replacement = std::move(replacement);
  file.dosPath = dosPath;
  files_[channel] = std::move(file);
  NoteLock(files_[channel]);
}

void Channels::OpenInPlace(int channel, std::string_view dosPath, const std::string& target, File& file) {
  const DiskError opened = OpenOrCreate(target, Access::kWrite, {}, Missing::kCreate, &file.fd);
  if (opened != DiskError::kNone) {
    FailOn(opened, FileOp::kOpenWrite, opened == DiskError::kNotFound && DirectoryMissing(target));
  }
  FileInfo info;
  disk_.Info(file.fd, &info);
  file.regular = info.kind == FileKind::kRegular;
  file.identity = info.identity;
  files_[channel] = std::move(file);
  if (files_[channel].regular) {
    writtenInPlace_ = dosPath;
    Lock(channel, 0, 0);
    Truncate(channel, 0);
  }
}

void Channels::SetReadAhead(int channel, std::size_t bytes) {
  File& file = Get(channel);
  file.readAhead = bytes;
  file.block.Invalidate();
}

void Channels::SetWriteBuffer(int channel, std::size_t bufferBytes) {
  File& file = Get(channel);
  file.bufferBytes = std::max<std::size_t>(bufferBytes, 1);
  file.pending.reserve(file.bufferBytes);
}

std::size_t Channels::ReadFully(File& file, char* into, std::size_t want, std::uint64_t at) {
  std::size_t got = 0;
  while (got < want) {
    std::size_t n = 0;
    const DiskError error = disk_.ReadAt(file.fd, into + got, want - got, at + got, &n);
    if (error != DiskError::kNone) FailOn(error, FileOp::kRead);
    got += n;
    if (n == 0 || (file.regular && got < want)) break;  // a regular file reads short only at its end
  }
  return got;
}

// A large read-ahead block is sized to what the file holds, one byte more so that a short
// read still tells its end: a 112-byte database costs no 256 KiB block, and a database of
// up to 1 MiB one read. The block is not zero-filled: only the bytes read into it are used.
// The file's length is asked once an opening; a read that finds more than that (the file
// grew) has it asked again next time. A stale length only sizes a block, never ends one.
void Channels::LoadBlock(File& file, std::uint64_t offset, std::size_t want, std::size_t need) {
  constexpr std::size_t kSmallBlock = 16 * 1024;
  std::size_t size = want;
  if (want > kSmallBlock && file.regular) {
    FileInfo info;
    if (!file.lengthKnown && disk_.Info(file.fd, &info) == DiskError::kNone) {
      file.length = info.size;
      file.lengthKnown = true;
    }
    if (file.lengthKnown) {
      // The rest of the file in one block when that is at most 1 MiB: a whole 9,999-door
      // database is 560,000 bytes.
      constexpr std::uint64_t kWholeRest = 1024 * 1024;
      const std::uint64_t held = file.length > offset ? file.length - offset : 0;
      if (held < size - 1 || held < kWholeRest) size = std::max<std::size_t>(need, static_cast<std::size_t>(held) + 1);
    }
  }
  const std::size_t got = ReadFully(file, file.block.Room(size), size, offset);
  file.block.Filled(offset, got, size);
  if (file.lengthKnown && offset + got > file.length) file.lengthKnown = false;
}

void Channels::ReadAt(int channel, std::uint64_t offset, char* buffer, std::size_t count) {
  File& file = Get(channel);
  if (file.readAhead == 0) {
    std::size_t got = ReadFully(file, buffer, count, offset);
    std::memset(buffer + got, 0, count - got);
    return;
  }
  if (!file.block.Answers(offset, count)) {
    LoadBlock(file, offset, std::max(file.block.NextSize(file.readAhead, offset), count), count);
  }
  file.block.CopyOut(offset, buffer, count);
}

int Channels::ReadByte(int channel) {
  File& file = Get(channel);
  if (!file.block.Holds(file.readPosition)) {
    if (file.block.EndedBefore(file.readPosition)) return -1;
    LoadBlock(file, file.readPosition, std::max<std::size_t>(file.block.NextSize(file.readAhead, file.readPosition), 1),
              1);
    if (file.block.Size() == 0) return -1;
  }
  return file.block.At(file.readPosition++);
}

void Channels::WriteAt(int channel, std::uint64_t offset, std::string_view bytes) {
  File& file = Get(channel);
  if (!file.writable) FailNotWritable(file);
  file.block.Invalidate();
  WriteFully(file, bytes, offset);
  if (file.lengthKnown && offset + bytes.size() > file.length) file.length = offset + bytes.size();
}

std::uint64_t Channels::Length(int channel) {
  File& file = Get(channel);
  if (file.lengthKnown) return file.length;  // as the open found it
  FileInfo info;
  const DiskError result = disk_.Info(file.fd, &info);
  if (result != DiskError::kNone) FailOn(result, FileOp::kRead);
  return info.size;
}

void Channels::Truncate(int channel, std::uint64_t length) {
  File& file = Get(channel);
  if (!file.regular) return;
  const DiskError result = disk_.Truncate(file.fd, length);
  if (result != DiskError::kNone) FailOn(result, FileOp::kWrite);
  file.block.Invalidate();
  file.lengthKnown = false;
  if (file.writePosition > length) file.writePosition = length;
}

void Channels::Lock(int channel, std::uint64_t start, std::uint64_t length, int timeoutMs) {
  File& file = Get(channel);
  if (!file.writable || !file.regular) return;
  const DiskError result = disk_.LockRange(file.fd, start, length, timeoutMs);
  if (result == DiskError::kLocked) Fail(code::kPermissionDenied);
  if (result != DiskError::kNone) FailOn(result, FileOp::kWrite);
  NoteLock(file);
  // Whoever held the lock may have changed the file meanwhile: ask its length anew.
  file.lengthKnown = false;
}

void Channels::Write(int channel, std::string_view bytes) {
  File& file = Get(channel);
  if (!file.writable) FailNotWritable(file);
  // Never let the buffer grow past its size: flush first, and write large pieces directly.
  if (!file.pending.empty() && file.pending.size() + bytes.size() > file.bufferBytes) Flush(file);
  if (bytes.size() >= file.bufferBytes) {
    WriteOut(file, bytes);
  } else {
    file.pending.append(bytes);
  }
}

void Channels::Flush(File& file) {
  WriteOut(file, file.pending);
  file.pending.clear();
}

void Channels::WriteOut(File& file, std::string_view bytes) {
  WriteFully(file, bytes, file.writePosition);
  file.writePosition += bytes.size();
}

void Channels::WriteFully(File& file, std::string_view bytes, std::uint64_t offset) {
  // An append goes to the end, wherever that is: the length it starts from is what a failure
  // cuts the file back to (the run holds the log's lock, so no other node appends meanwhile).
  FileInfo before;
  const bool cutBack =
      file.mode == OpenMode::kAppend && file.regular && disk_.Info(file.fd, &before) == DiskError::kNone;
  std::size_t done = 0;
  if (const DiskError error = WriteAll(disk_, file.fd, bytes, offset, &done); error != DiskError::kNone) {
    // A short write keeps what reached the disk, except that an append is whole or absent;
    // the file is closed at once.
    if (cutBack && done > 0) disk_.Truncate(file.fd, before.size);
    Discard(file);
    FailOn(error, FileOp::kWrite);
  }
}

// Closes without a word; a replacement not yet put in place is removed, the old file kept.
void Channels::Discard(File& file) {
  if (file.replacement.Active()) {
    file.replacement.RollBack();
  } else if (file.fd != kNoFile) {
    disk_.Close(file.fd);
  }
  const bool wasLocked = file.locked;
  file = File{};
  if (wasLocked && --locksHeld_ == 0 && lockObserver_) lockObserver_(false);
}

void Channels::Sync(int channel) {
  File& file = Get(channel);
  if (!file.pending.empty()) Flush(file);
  if (!file.regular) return;
  const DiskError result = disk_.Sync(file.fd);
  if (result != DiskError::kNone) {
    Discard(file);
    FailOn(result, FileOp::kWrite);
  }
}

void Channels::Close(int channel) {
  File& file = Get(channel);
  if (!file.pending.empty()) Flush(file);
  if (file.replacement.Active()) {
    // Every byte is written: now, and only now, the new file takes the old one's place.
    const DiskError result = file.replacement.Commit();
    if (result != DiskError::kNone) {
      const bool renameRefused = file.replacement.FailedStep() == ReplacementStep::kRename &&
                                 result == DiskError::kAccessDenied && file.replacement.StillAtItsName();
      Discard(file);
      if (renameRefused) {
        throw Failure{ErrorCodeFor(result, FileOp::kWrite),
                      "its directory does not let this run's user put a new file in its place (a sticky "
                      "directory, and the file another user's): give it to the user the board runs Korvanel as"};
      }
      FailOn(result, FileOp::kWrite);
    }
    file.fd = kNoFile;  // closed by the commit
    if (file.replacement.CopiedOver()) writtenInPlace_ = file.dosPath;
  }
  Discard(file);
}

int Channels::CloseAll() {
  int first = 0;
  for (int channel = kRecordChannel; IsChannel(channel); ++channel) {
    if (files_[channel].fd == kNoFile) continue;
    if (files_[channel].replacement.Active()) {
      Discard(files_[channel]);  // an unfinished replacement: the old file stays as it was
      continue;
    }
    try {
      Close(channel);
    } catch (const Failure& failure) {
      if (first == 0) first = failure.code;
    }
  }
  return first;
}

}  // namespace kv
