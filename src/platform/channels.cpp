#include "platform/channels.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "platform/ascii_case.h"
#include "platform/dos_path.h"
#include "platform/error_codes.h"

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

}  // namespace

Channels::~Channels() {
  for (File& file : files_) {
    if (!file.tempPath.empty()) disk_.Remove(file.tempPath);
    if (file.fd != kNoFile) disk_.Close(file.fd);
  }
}

Channels::File& Channels::Get(int channel) {
  if (channel < 1 || channel > 3 || files_[channel].fd == kNoFile) Fail(code::kBadFileNameOrNumber);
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
  Fail(file.writeProtected ? code::kPermissionDenied : code::kPathFileAccessError);
}

bool Channels::IsOpen(int channel) const {
  return channel >= 1 && channel <= 3 && files_[channel].fd != kNoFile;
}

DiskError Channels::OpenOrCreate(const std::string& hostPath, Access access, bool append, Missing missing,
                                 bool* created, FileHandle* fd) {
  *created = false;
  DiskError error = disk_.Open(hostPath, access, Creation::kExisting, append, fd);
  if (error != DiskError::kNotFound || missing == Missing::kFail) return error;
  // Create only what is not there, so the run knows the file is its own and no other
  // process's file is ever taken for a new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    error = disk_.Open(hostPath, access, Creation::kNew, append, fd);
    if (error == DiskError::kNone) *created = true;
    if (error != DiskError::kExists) return error;
    error = disk_.Open(hostPath, access, Creation::kExisting, append, fd);  // another process made it meanwhile
    if (error != DiskError::kNotFound) return error;
  }
  return disk_.Open(hostPath, access, Creation::kAny, append, fd);  // a link to a missing file: make its target
}

DiskError Channels::OpenWithFallbacks(const std::string& hostPath, OpenMode mode, Missing missing, File& file) {
  file.writable = mode != OpenMode::kRead;
  file.writeProtected = false;
  bool* created = &file.created;
  FileHandle* fd = &file.fd;
  switch (mode) {
    case OpenMode::kRead:
      return disk_.Open(hostPath, Access::kRead, Creation::kExisting, false, fd);
    case OpenMode::kWrite:
    case OpenMode::kReplace:
      return OpenOrCreate(hostPath, Access::kWrite, false, Missing::kCreate, created, fd);
    case OpenMode::kRandom: {
      DiskError error = OpenOrCreate(hostPath, Access::kReadWrite, false, missing, created, fd);
      if (error == DiskError::kNone || !IsDenial(error)) return error;
      file.writeProtected = error == DiskError::kWriteProtected;
      error = OpenOrCreate(hostPath, Access::kWrite, false, missing, created, fd);
      if (error == DiskError::kNone || !IsDenial(error)) return error;
      file.writable = false;
      return disk_.Open(hostPath, Access::kRead, Creation::kExisting, false, fd);
    }
    case OpenMode::kAppend: {
      DiskError error = OpenOrCreate(hostPath, Access::kReadWrite, true, missing, created, fd);
      if (error == DiskError::kNone || !IsDenial(error)) return error;
      // A file that could be written but not read still cannot be appended to.
      error = OpenOrCreate(hostPath, Access::kWrite, true, missing, created, fd);
      if (error != DiskError::kNone) return error;
      disk_.Close(*fd);
      *fd = kNoFile;
      return DiskError::kAccessDenied;
    }
  }
  return DiskError::kOther;
}

void Channels::CheckNotHeld(const FileIdentity& identity, OpenMode mode, int except) const {
  for (int channel = 1; channel <= 3; ++channel) {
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

bool Channels::IsProtected(const std::string& target, const FileInfo& info) {
  const auto nameOf = [](std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
  };
  for (const std::string& dosPath : protected_) {
    if (dosPath.empty()) continue;
    // A file of one name, which is not this one's, cannot be it: no lookup needed.
    if (disk_.SeesSymbolicLinks() && info.links < 2 && !EqualIgnoringAsciiCase(nameOf(target), nameOf(dosPath))) {
      continue;
    }
    FileInfo found;
    if (disk_.InfoOfPath(paths_.Map(dosPath), &found) == DiskError::kNone && found.identity == info.identity) {
      return true;
    }
  }
  return false;
}

void Channels::Open(int channel, std::string_view dosPath, OpenMode mode, Missing missing) {
  currentPath_ = dosPath;
  if (dosPath.empty()) Fail(code::kBadFileNameOrNumber);
  if (channel < 1 || channel > 3 || files_[channel].fd != kNoFile) Fail(code::kFileAlreadyOpen);
  if (mode == OpenMode::kReplace) {
    OpenReplacement(channel, dosPath);
    return;
  }
  // A file spelled as on disk opens at once; only a failure pays for the case-insensitive
  // lookup, and then every rule of the open (fallbacks, creation) applies to what it found.
  File file;
  std::string hostPath = PathMapper::AsWritten(dosPath);
  static constexpr Access kFirstAccess[] = {Access::kRead, Access::kWrite, Access::kReadWrite,
                                            Access::kReadWrite, Access::kWrite};
  DiskError error = disk_.Open(hostPath, kFirstAccess[static_cast<int>(mode)], Creation::kExisting,
                               mode == OpenMode::kAppend, &file.fd);
  if (error == DiskError::kNone) {
    file.writable = mode != OpenMode::kRead;
  } else if (error == DiskError::kNotFound || error == DiskError::kPathNotFound) {
    hostPath = paths_.Map(dosPath);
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
    // A file that must be there and is not: "not found", whatever the open was for.
    if (error == DiskError::kNotFound && missing == Missing::kFail && !directoryMissing) Fail(code::kFileNotFound);
    Fail(ErrorCodeFor(error, OpenOp(mode), directoryMissing));
  }
  file.mode = mode;
  const FileHandle fd = file.fd;
  FileInfo info;
  const DiskError infoError = disk_.Info(fd, &info);
  if (infoError != DiskError::kNone || info.kind == FileKind::kDirectory) {
    disk_.Close(fd);
    Fail(infoError != DiskError::kNone ? ErrorCodeFor(infoError, OpenOp(mode)) : code::kPathFileAccessError);
  }
  // A FIFO or socket could block the run or never end; only writing may go to a device.
  if (info.kind != FileKind::kRegular && !(info.kind == FileKind::kCharacterDevice && Writes(mode))) {
    disk_.Close(fd);
    Fail(RefusedOpenCode(OpenOp(mode)));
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

std::string Channels::ResolveLinks(const std::string& hostPath) {
  std::string path = hostPath;
  for (int hops = 0; hops < 40; ++hops) {
    std::string target;
    if (disk_.ReadLink(path, &target) != DiskError::kNone || target.empty()) return path;
    if (target[0] == '/') {
      path = target;
    } else {
      const std::string directory = ParentOf(path);
      path = directory.empty() ? target : (directory == "/" ? "/" : directory + "/") + target;
    }
  }
  return path;
}

DiskError Channels::LockWhole(File& file, int timeoutMs) {
  const DiskError result = disk_.LockRange(file.fd, 0, 0, timeoutMs);
  if (result == DiskError::kNone) NoteLock(file);
  return result;
}

void Channels::NoteLock(File& file) {
  if (file.locked) return;
  file.locked = true;
  if (locksHeld_++ == 0 && lockObserver_) lockObserver_(true);
}

void Channels::OpenReplacement(int channel, std::string_view dosPath) {
  std::string hostPath = PathMapper::AsWritten(dosPath);
  FileInfo seen;
  const bool spelledAsOnDisk = disk_.InfoOfPath(hostPath, &seen) == DiskError::kNone;
  if (!spelledAsOnDisk) hostPath = paths_.Map(dosPath);
  // A link stays a link: the file it leads to is the one replaced.
  const std::string target = ResolveLinks(hostPath);
  FileInfo old = seen;
  const DiskError oldResult =
      spelledAsOnDisk && target == hostPath ? DiskError::kNone : disk_.InfoOfPath(target, &old);
  const bool exists = oldResult == DiskError::kNone;
  if (!exists) {
    if (oldResult != DiskError::kNotFound) Fail(ErrorCodeFor(oldResult, FileOp::kOpenWrite));
    if (DirectoryMissing(target)) Fail(code::kPathNotFound);
  } else {
    // The configuration, the caller file, the database, the log: never the menu.
    if (IsRunFile(old.identity) || IsProtected(target, old)) Fail(code::kFileAlreadyOpen);
    if (old.kind == FileKind::kDirectory) Fail(code::kPathFileAccessError);
    if (old.kind != FileKind::kRegular && old.kind != FileKind::kCharacterDevice) {
      Fail(RefusedOpenCode(FileOp::kOpenWrite));
    }
    if (old.kind == FileKind::kRegular) {
      // The old file must be one the run could rewrite, as when it was written in place.
      const DiskError refused = disk_.CheckWritable(target);
      if (refused != DiskError::kNone) Fail(ErrorCodeFor(refused, FileOp::kOpenWrite));
    }
  }

  File file;
  file.mode = OpenMode::kReplace;
  file.writable = true;
  bool inPlace = exists && old.kind == FileKind::kCharacterDevice;
  FileInfo temp;
  if (!inPlace) {
    const std::string tempPath = target + ".KVTMP";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    for (;;) {
      // Made or taken over alike: whose it is, the lock and the check below decide.
      FileHandle fd = kNoFile;
      const DiskError opened = disk_.Open(tempPath, Access::kWrite, Creation::kAny, false, &fd);
      if (opened != DiskError::kNone) {
        if (opened != DiskError::kAccessDenied) Fail(ErrorCodeFor(opened, FileOp::kOpenWrite));
        inPlace = true;  // the directory takes no new file: write the old one over
        break;
      }
      FileInfo info;
      if (disk_.Info(fd, &info) != DiskError::kNone || info.kind != FileKind::kRegular) {
        disk_.Close(fd);
        Fail(RefusedOpenCode(FileOp::kOpenWrite));
      }
      file.fd = fd;
      file.identity = info.identity;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      const DiskError locked = LockWhole(file, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
      if (locked != DiskError::kNone) {
        Discard(file);
        Fail(locked == DiskError::kLocked ? code::kPermissionDenied : ErrorCodeFor(locked, FileOp::kWrite));
      }
      // The writer we waited for may have put its file in place meanwhile: then the lock is
      // on the new menu, not on a temporary file, and the wait starts over on a fresh one.
      FileInfo now;
      if (disk_.InfoOfPath(tempPath, &now) == DiskError::kNone && now.identity == info.identity) {
        file.tempPath = tempPath;
        file.targetPath = target;
        temp = now;  // as it is under the lock: a killed node may have written to it meanwhile
        break;
      }
      Discard(file);
      file.mode = OpenMode::kReplace;
      file.writable = true;
    }
  }
  if (inPlace) {
    const DiskError opened = OpenOrCreate(target, Access::kWrite, false, Missing::kCreate, &file.created, &file.fd);
    if (opened != DiskError::kNone) {
      Fail(ErrorCodeFor(opened, FileOp::kOpenWrite, opened == DiskError::kNotFound && DirectoryMissing(target)));
    }
    FileInfo info;
    disk_.Info(file.fd, &info);
    file.regular = info.kind == FileKind::kRegular;
    file.identity = info.identity;
    files_[channel] = std::move(file);
    if (files_[channel].regular) {
      Lock(channel, 0, 0);
      Truncate(channel, 0);
    }
    return;
  }
  files_[channel] = std::move(file);
  File& placed = files_[channel];
  // A temporary file a killed run left behind is taken over, emptied first.
  if (temp.size != 0) {
    const DiskError result = disk_.Truncate(placed.fd, 0);
    if (result != DiskError::kNone) {
      Discard(placed);
      Fail(ErrorCodeFor(result, FileOp::kWrite));
    }
  }
  // The old file's permission bits, and its owner where the run may set it: else its own.
  if (exists && (temp.permissions != old.permissions || temp.owner != old.owner || temp.group != old.group)) {
    disk_.TakeAttributes(placed.fd, old);
  }
}

bool Channels::Created(int channel) const {
  return channel >= 1 && channel <= 3 && files_[channel].created;
}

void Channels::SetReadAhead(int channel, std::size_t bytes) {
  File& file = Get(channel);
  file.readAhead = bytes;
  file.blockValid = false;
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
    if (error != DiskError::kNone) Fail(ErrorCodeFor(error, FileOp::kRead));
    got += n;
    if (n == 0 || (file.regular && got < want)) break;  // a regular file reads short only at its end
  }
  return got;
}

// A reader that goes on from inside or the end of its last block reads on through the file:
// each next block is twice as large, up to 256 KiB, so a whole database listed slot by slot
// costs a handful of reads, not one every 4 KiB.
std::size_t Channels::ReadAheadAt(const File& file, std::uint64_t offset) const {
  constexpr std::size_t kLargestGrowth = 256 * 1024;
  const std::uint64_t blockEnd = file.blockOffset + file.blockSize;
  if (!file.blockValid || offset < file.blockOffset || offset > blockEnd || file.blockSize < file.readAhead) {
    return file.readAhead;
  }
  return std::max(file.readAhead, std::min(file.blockSize * 2, kLargestGrowth));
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
  if (file.blockCapacity < size) {
    file.block.reset(new char[size]);
    file.blockCapacity = size;
  }
  file.blockSize = ReadFully(file, file.block.get(), size, offset);
  file.blockOffset = offset;
  file.blockValid = true;
  file.blockAtEnd = file.blockSize < size;
  if (file.lengthKnown && offset + file.blockSize > file.length) file.lengthKnown = false;
}

void Channels::ReadAt(int channel, std::uint64_t offset, char* buffer, std::size_t count) {
  File& file = Get(channel);
  if (file.readAhead == 0) {
    std::size_t got = ReadFully(file, buffer, count, offset);
    std::memset(buffer + got, 0, count - got);
    return;
  }
  const std::uint64_t blockEnd = file.blockOffset + file.blockSize;
  // A block that ended at the end of the file answers for everything after it too.
  const bool hit = file.blockValid && offset >= file.blockOffset &&
                   (offset + count <= blockEnd || file.blockAtEnd);
  if (!hit) LoadBlock(file, offset, std::max(ReadAheadAt(file, offset), count), count);
  const std::uint64_t end = file.blockOffset + file.blockSize;
  const std::size_t fromBlock =
      offset >= end ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(count, end - offset));
  if (fromBlock > 0) std::memcpy(buffer, file.block.get() + (offset - file.blockOffset), fromBlock);
  if (fromBlock < count) std::memset(buffer + fromBlock, 0, count - fromBlock);
}

int Channels::ReadByte(int channel) {
  File& file = Get(channel);
  const std::uint64_t blockEnd = file.blockOffset + file.blockSize;
  const bool inBlock = file.blockValid && file.readPosition >= file.blockOffset && file.readPosition < blockEnd;
  if (!inBlock) {
    if (file.blockValid && file.blockAtEnd && file.readPosition >= blockEnd) return -1;
    LoadBlock(file, file.readPosition, std::max<std::size_t>(ReadAheadAt(file, file.readPosition), 1), 1);
    if (file.blockSize == 0) return -1;
  }
  auto byte = static_cast<unsigned char>(file.block[file.readPosition - file.blockOffset]);
  ++file.readPosition;
  return byte;
}

void Channels::WriteAt(int channel, std::uint64_t offset, std::string_view bytes) {
  File& file = Get(channel);
  if (!file.writable) FailNotWritable(file);
  file.blockValid = false;
  WriteFully(file, bytes, offset);
  if (file.lengthKnown && offset + bytes.size() > file.length) file.length = offset + bytes.size();
}

std::uint64_t Channels::Length(int channel) {
  File& file = Get(channel);
  if (file.lengthKnown) return file.length;  // as the open found it
  FileInfo info;
  const DiskError result = disk_.Info(file.fd, &info);
  if (result != DiskError::kNone) Fail(ErrorCodeFor(result, FileOp::kRead));
  return info.size;
}

void Channels::Truncate(int channel, std::uint64_t length) {
  File& file = Get(channel);
  if (!file.regular) return;
  const DiskError result = disk_.Truncate(file.fd, length);
  if (result != DiskError::kNone) Fail(ErrorCodeFor(result, FileOp::kWrite));
  file.blockValid = false;
  file.lengthKnown = false;
  if (file.writePosition > length) file.writePosition = length;
}

void Channels::Lock(int channel, std::uint64_t start, std::uint64_t length, int timeoutMs) {
  File& file = Get(channel);
  if (!file.writable || !file.regular) return;
  const DiskError result = disk_.LockRange(file.fd, start, length, timeoutMs);
  if (result == DiskError::kLocked) Fail(code::kPermissionDenied);
  if (result != DiskError::kNone) Fail(ErrorCodeFor(result, FileOp::kWrite));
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
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t n = 0;
    DiskError error = disk_.WriteAt(file.fd, bytes.data() + done, bytes.size() - done, offset + done, &n);
    if (error == DiskError::kNone && n == 0) error = DiskError::kDiskFull;
    if (error != DiskError::kNone) {
      // A short write keeps what reached the disk; the file is closed at once.
      Discard(file);
      Fail(ErrorCodeFor(error, FileOp::kWrite));
    }
    done += n;
  }
}

// Closes without a word; a replacement not yet put in place is removed, the old file kept.
void Channels::Discard(File& file) {
  if (!file.tempPath.empty()) disk_.Remove(file.tempPath);
  if (file.fd != kNoFile) disk_.Close(file.fd);
  const bool wasLocked = file.locked;
  file = File{};
  if (wasLocked && --locksHeld_ == 0 && lockObserver_) lockObserver_(false);
}

void Channels::Close(int channel) {
  File& file = Get(channel);
  if (!file.pending.empty()) Flush(file);
  if (!file.tempPath.empty()) {
    // Every byte is written: now, and only now, the new file takes the old one's place.
    DiskError result = disk_.Rename(file.tempPath, file.targetPath);
    const bool copied = result == DiskError::kLocked && (result = CopyOver(file)) == DiskError::kNone;
    if (result != DiskError::kNone) {
      Discard(file);
      Fail(ErrorCodeFor(result, FileOp::kWrite));
    }
    if (!copied) file.tempPath.clear();  // renamed: the temporary file is the menu now
  }
  Discard(file);
}

// Where the system will not put a file in the place of one another process holds open (on
// Windows, a reader without delete sharing), the old file is rewritten in place instead.
DiskError Channels::CopyOver(const File& file) {
  FileHandle from = kNoFile, to = kNoFile;
  DiskError error = disk_.Open(file.tempPath, Access::kRead, Creation::kExisting, false, &from);
  if (error != DiskError::kNone) return error;
  error = disk_.Open(file.targetPath, Access::kWrite, Creation::kExisting, false, &to);
  std::vector<char> chunk(64 * 1024);
  std::uint64_t at = 0;
  while (error == DiskError::kNone) {
    std::size_t got = 0;
    error = disk_.ReadAt(from, chunk.data(), chunk.size(), at, &got);
    if (error != DiskError::kNone || got == 0) break;
    for (std::size_t done = 0; error == DiskError::kNone && done < got;) {
      std::size_t put = 0;
      error = disk_.WriteAt(to, chunk.data() + done, got - done, at + done, &put);
      if (error == DiskError::kNone && put == 0) error = DiskError::kDiskFull;
      done += put;
    }
    at += got;
  }
  if (error == DiskError::kNone) error = disk_.Truncate(to, at);
  if (to != kNoFile) disk_.Close(to);
  disk_.Close(from);
  return error;
}

int Channels::CloseAll() {
  int first = 0;
  for (int channel = 1; channel <= 3; ++channel) {
    if (files_[channel].fd == kNoFile) continue;
    if (!files_[channel].tempPath.empty()) {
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

void Channels::Delete(std::string_view dosPath) {
  currentPath_ = dosPath;
  if (dosPath.empty()) Fail(code::kBadFileNameOrNumber);
  std::string hostPath = paths_.Map(dosPath);
  FileInfo info;
  if (disk_.InfoOfPath(hostPath, &info) == DiskError::kNone) {
    for (const File& held : files_) {
      if (held.fd != kNoFile && held.identity == info.identity) Fail(code::kFileAlreadyOpen);
    }
    if (info.kind == FileKind::kDirectory) Fail(code::kPathFileAccessError);
  }
  const DiskError result = disk_.Remove(hostPath);
  if (result != DiskError::kNone) {
    Fail(ErrorCodeFor(result, FileOp::kDelete, result == DiskError::kNotFound && DirectoryMissing(hostPath)));
  }
}

}  // namespace kv
