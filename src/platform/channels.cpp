#include "platform/channels.h"

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "platform/dos_path.h"
#include "platform/error_codes.h"

namespace kv {
namespace {

bool IsDenial(int err) { return err == EACCES || err == EPERM || err == EROFS; }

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
    if (!file.tempPath.empty()) disk_.Unlink(file.tempPath);
    if (file.fd >= 0) disk_.Close(file.fd);
  }
}

Channels::File& Channels::Get(int channel) {
  if (channel < 1 || channel > 3 || files_[channel].fd < 0) Fail(code::kBadFileNameOrNumber);
  return files_[channel];
}

// Tells "no such file" from "no such directory" after an ENOENT.
bool Channels::DirectoryMissing(const std::string& hostPath) {
  struct stat parent;
  const std::string directory = ParentOf(hostPath);
  return disk_.StatPath(directory.empty() ? "." : directory, &parent) != 0 || !S_ISDIR(parent.st_mode);
}

// A write to a file that could only be opened for reading: a write-protected disk is
// "permission denied", a read-only file an access error.
void Channels::FailNotWritable(const File& file) const {
  Fail(file.writeProtected ? code::kPermissionDenied : code::kPathFileAccessError);
}

bool Channels::IsOpen(int channel) const {
  return channel >= 1 && channel <= 3 && files_[channel].fd >= 0;
}

int Channels::OpenOrCreate(const std::string& hostPath, int access, Missing missing, bool* created) {
  *created = false;
  int fd = disk_.Open(hostPath, access, 0);
  if (fd != -ENOENT || missing == Missing::kFail) return fd;
  // Create only what is not there, so the run knows the file is its own and no other
  // process's file is ever taken for a new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    fd = disk_.Open(hostPath, access | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) *created = true;
    if (fd != -EEXIST) return fd;
    fd = disk_.Open(hostPath, access, 0);  // another process made it meanwhile
    if (fd != -ENOENT) return fd;
  }
  return disk_.Open(hostPath, access | O_CREAT, 0666);  // a link to a missing file: make its target
}

int Channels::OpenWithFallbacks(const std::string& hostPath, OpenMode mode, Missing missing, File& file) {
  file.writable = mode != OpenMode::kRead;
  file.writeProtected = false;
  bool* created = &file.created;
  switch (mode) {
    case OpenMode::kRead:
      return disk_.Open(hostPath, O_RDONLY, 0);
    case OpenMode::kWrite:
    case OpenMode::kReplace:
      return OpenOrCreate(hostPath, O_WRONLY, Missing::kCreate, created);
    case OpenMode::kRandom: {
      int fd = OpenOrCreate(hostPath, O_RDWR, missing, created);
      if (fd >= 0 || !IsDenial(-fd)) return fd;
      file.writeProtected = fd == -EROFS;
      fd = OpenOrCreate(hostPath, O_WRONLY, missing, created);
      if (fd >= 0 || !IsDenial(-fd)) return fd;
      file.writable = false;
      return disk_.Open(hostPath, O_RDONLY, 0);
    }
    case OpenMode::kAppend: {
      int fd = OpenOrCreate(hostPath, O_RDWR | O_APPEND, missing, created);
      if (fd >= 0 || !IsDenial(-fd)) return fd;
      // A file that could be written but not read still cannot be appended to.
      fd = OpenOrCreate(hostPath, O_WRONLY | O_APPEND, missing, created);
      if (fd < 0) return fd;
      disk_.Close(fd);
      return -EACCES;
    }
  }
  return -EINVAL;
}

void Channels::CheckNotHeld(dev_t device, ino_t inode, OpenMode mode, int except) const {
  for (int channel = 1; channel <= 3; ++channel) {
    const File& held = files_[channel];
    if (channel == except || held.fd < 0) continue;
    if (held.device == device && held.inode == inode && (Writes(mode) || Writes(held.mode))) {
      Fail(code::kFileAlreadyOpen);
    }
  }
}

void Channels::Remember(const struct stat& info) {
  if (!IsRunFile(info)) runFiles_.push_back({info.st_dev, info.st_ino});
}

bool Channels::IsRunFile(const struct stat& info) const {
  for (const Identity& file : runFiles_) {
    if (file.device == info.st_dev && file.inode == info.st_ino) return true;
  }
  return false;
}

void Channels::Protect(std::string_view dosPath) {
  if (dosPath.empty()) return;
  struct stat info;
  if (disk_.StatPath(paths_.Map(dosPath), &info) == 0) Remember(info);
}

void Channels::Open(int channel, std::string_view dosPath, OpenMode mode, Missing missing) {
  currentPath_ = dosPath;
  if (dosPath.empty()) Fail(code::kBadFileNameOrNumber);
  if (channel < 1 || channel > 3 || files_[channel].fd >= 0) Fail(code::kFileAlreadyOpen);
  std::string hostPath = paths_.Map(dosPath);
  if (mode == OpenMode::kReplace) {
    OpenReplacement(channel, hostPath);
    return;
  }
  File file;
  int fd = OpenWithFallbacks(hostPath, mode, missing, file);
  if (fd < 0) {
    const bool directoryMissing = -fd == ENOENT && DirectoryMissing(hostPath);
    // A file that must be there and is not: "not found", whatever the open was for.
    if (-fd == ENOENT && missing == Missing::kFail && !directoryMissing) Fail(code::kFileNotFound);
    Fail(ErrorCodeFor(-fd, OpenOp(mode), directoryMissing));
  }
  file.fd = fd;
  file.mode = mode;
  struct stat info;
  int statResult = disk_.Stat(fd, &info);
  if (statResult != 0 || S_ISDIR(info.st_mode)) {
    disk_.Close(fd);
    Fail(statResult != 0 ? ErrorCodeFor(-statResult, OpenOp(mode)) : code::kPathFileAccessError);
  }
  // A FIFO or socket could block the run or never end; only writing may go to a device.
  if (!S_ISREG(info.st_mode) && !(S_ISCHR(info.st_mode) && Writes(mode))) {
    disk_.Close(fd);
    Fail(RefusedOpenCode(OpenOp(mode)));
  }
  try {
    CheckNotHeld(info.st_dev, info.st_ino, mode, channel);
  } catch (const Failure&) {
    disk_.Close(fd);
    throw;
  }
  file.regular = S_ISREG(info.st_mode);
  file.device = info.st_dev;
  file.inode = info.st_ino;
  file.readAhead = mode == OpenMode::kRead ? 4096 : 0;
  files_[channel] = std::move(file);
  Remember(info);
}

std::string Channels::ResolveLinks(const std::string& hostPath) {
  std::string path = hostPath;
  for (int hops = 0; hops < 40; ++hops) {
    std::string target;
    if (disk_.ReadLink(path, &target) != 0 || target.empty()) return path;
    if (target[0] == '/') {
      path = target;
    } else {
      const std::string directory = ParentOf(path);
      path = directory.empty() ? target : (directory == "/" ? "/" : directory + "/") + target;
    }
  }
  return path;
}

int Channels::LockWhole(File& file, int timeoutMs) {
  int result = disk_.LockRange(file.fd, 0, 0, timeoutMs);
  if (result == 0) NoteLock(file);
  return result;
}

void Channels::NoteLock(File& file) {
  if (file.locked) return;
  file.locked = true;
  if (locksHeld_++ == 0 && lockObserver_) lockObserver_(true);
}

void Channels::OpenReplacement(int channel, const std::string& hostPath) {
  // A link stays a link: the file it leads to is the one replaced.
  const std::string target = ResolveLinks(hostPath);
  struct stat old;
  const int oldResult = disk_.StatPath(target, &old);
  const bool exists = oldResult == 0;
  if (!exists) {
    if (oldResult != -ENOENT) Fail(ErrorCodeFor(-oldResult, FileOp::kOpenWrite));
    if (DirectoryMissing(target)) Fail(code::kPathNotFound);
  } else {
    if (IsRunFile(old)) Fail(code::kFileAlreadyOpen);  // the configuration, the log, ...
    if (S_ISDIR(old.st_mode)) Fail(code::kPathFileAccessError);
    if (!S_ISREG(old.st_mode) && !S_ISCHR(old.st_mode)) Fail(RefusedOpenCode(FileOp::kOpenWrite));
    // The old file must be one the run could rewrite, as when it was written in place.
    const int probe = S_ISREG(old.st_mode) ? disk_.Open(target, O_WRONLY, 0) : 0;
    if (probe < 0) Fail(ErrorCodeFor(-probe, FileOp::kOpenWrite));
    if (S_ISREG(old.st_mode)) disk_.Close(probe);
  }

  File file;
  file.mode = OpenMode::kReplace;
  file.writable = true;
  bool inPlace = exists && S_ISCHR(old.st_mode);
  struct stat temp = {};
  if (!inPlace) {
    const std::string tempPath = target + ".KVTMP";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    for (;;) {
      bool created = false;
      const int fd = OpenOrCreate(tempPath, O_WRONLY, Missing::kCreate, &created);
      if (fd < 0) {
        if (!IsDenial(-fd) || -fd == EROFS) Fail(ErrorCodeFor(-fd, FileOp::kOpenWrite));
        inPlace = true;  // the directory takes no new file: write the old one over
        break;
      }
      struct stat info;
      if (disk_.Stat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        disk_.Close(fd);
        Fail(RefusedOpenCode(FileOp::kOpenWrite));
      }
      file.fd = fd;
      file.device = info.st_dev;
      file.inode = info.st_ino;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      const int locked = LockWhole(file, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
      if (locked != 0) {
        Discard(file);
        Fail(locked == -EAGAIN || locked == -EACCES ? code::kPermissionDenied
                                                      : ErrorCodeFor(-locked, FileOp::kWrite));
      }
      // The writer we waited for may have put its file in place meanwhile: then the lock is
      // on the new menu, not on a temporary file, and the wait starts over on a fresh one.
      struct stat now;
      if (disk_.StatPath(tempPath, &now) == 0 && now.st_dev == info.st_dev && now.st_ino == info.st_ino) {
        file.tempPath = tempPath;
        file.targetPath = target;
        file.created = created;
        temp = now;  // as it is under the lock: a killed node may have written to it meanwhile
        break;
      }
      Discard(file);
      file.mode = OpenMode::kReplace;
      file.writable = true;
    }
  }
  if (inPlace) {
    int fd = OpenOrCreate(target, O_WRONLY, Missing::kCreate, &file.created);
    if (fd < 0) Fail(ErrorCodeFor(-fd, FileOp::kOpenWrite, -fd == ENOENT && DirectoryMissing(target)));
    struct stat info;
    disk_.Stat(fd, &info);
    file.fd = fd;
    file.regular = S_ISREG(info.st_mode);
    file.device = info.st_dev;
    file.inode = info.st_ino;
    files_[channel] = std::move(file);
    File& placed = files_[channel];
    if (placed.regular) {
      Lock(channel, 0, 0);
      Truncate(channel, 0);
    }
    return;
  }
  files_[channel] = std::move(file);
  File& placed = files_[channel];
  // A temporary file a killed run left behind is taken over, emptied first.
  if (temp.st_size != 0) {
    int result = disk_.Truncate(placed.fd, 0);
    if (result != 0) {
      Discard(placed);
      Fail(ErrorCodeFor(-result, FileOp::kWrite));
    }
  }
  if (exists) {
    if ((temp.st_mode & 07777) != (old.st_mode & 07777)) disk_.SetMode(placed.fd, old.st_mode & 07777);
    if (temp.st_uid != old.st_uid || temp.st_gid != old.st_gid) {
      disk_.SetOwner(placed.fd, old.st_uid, old.st_gid);  // only where the run may: else its own
    }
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
    ssize_t n = disk_.ReadAt(file.fd, into + got, want - got, static_cast<off_t>(at + got));
    if (n < 0) Fail(ErrorCodeFor(static_cast<int>(-n), FileOp::kRead));
    got += static_cast<std::size_t>(n);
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

// A large read-ahead block is cut to what the file holds, one byte more so that a short
// read still tells its end: a 112-byte database costs no 256 KiB block. The block is not
// zero-filled, since only the bytes read into it are ever used.
void Channels::LoadBlock(File& file, std::uint64_t offset, std::size_t want, std::size_t need) {
  constexpr std::size_t kSmallBlock = 16 * 1024;
  std::size_t size = want;
  struct stat info;
  if (want > kSmallBlock && file.regular && disk_.Stat(file.fd, &info) == 0 && info.st_size >= 0) {
    const auto length = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t held = length > offset ? length - offset : 0;
    if (held < size - 1) size = std::max<std::size_t>(need, static_cast<std::size_t>(held) + 1);
  }
  if (file.blockCapacity < size) {
    file.block.reset(new char[size]);
    file.blockCapacity = size;
  }
  file.blockSize = ReadFully(file, file.block.get(), size, offset);
  file.blockOffset = offset;
  file.blockValid = true;
  file.blockAtEnd = file.blockSize < size;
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
}

std::uint64_t Channels::Length(int channel) {
  File& file = Get(channel);
  struct stat info;
  int result = disk_.Stat(file.fd, &info);
  if (result != 0) Fail(ErrorCodeFor(-result, FileOp::kRead));
  return static_cast<std::uint64_t>(info.st_size);
}

void Channels::Truncate(int channel, std::uint64_t length) {
  File& file = Get(channel);
  if (!file.regular) return;
  int result = disk_.Truncate(file.fd, static_cast<off_t>(length));
  if (result != 0) Fail(ErrorCodeFor(-result, FileOp::kWrite));
  file.blockValid = false;
  if (file.writePosition > length) file.writePosition = length;
}

void Channels::Lock(int channel, std::uint64_t start, std::uint64_t length, int timeoutMs) {
  File& file = Get(channel);
  if (!file.writable || !file.regular) return;
  int result = disk_.LockRange(file.fd, static_cast<off_t>(start), static_cast<off_t>(length), timeoutMs);
  if (result == -EAGAIN || result == -EACCES) Fail(code::kPermissionDenied);
  if (result != 0) Fail(ErrorCodeFor(-result, FileOp::kWrite));
  NoteLock(file);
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
    ssize_t n = disk_.WriteAt(file.fd, bytes.data() + done, bytes.size() - done,
                              static_cast<off_t>(offset + done));
    if (n <= 0) {
      // A short write keeps what reached the disk; the file is closed at once.
      int err = n == 0 ? ENOSPC : static_cast<int>(-n);
      Discard(file);
      Fail(ErrorCodeFor(err, FileOp::kWrite));
    }
    done += static_cast<std::size_t>(n);
  }
}

// Closes without a word; a replacement not yet put in place is removed, the old file kept.
void Channels::Discard(File& file) {
  if (!file.tempPath.empty()) disk_.Unlink(file.tempPath);
  if (file.fd >= 0) disk_.Close(file.fd);
  const bool wasLocked = file.locked;
  file = File{};
  if (wasLocked && --locksHeld_ == 0 && lockObserver_) lockObserver_(false);
}

void Channels::Close(int channel) {
  File& file = Get(channel);
  if (!file.pending.empty()) Flush(file);
  if (!file.tempPath.empty()) {
    // Every byte is written: now, and only now, the new file takes the old one's place.
    int result = disk_.Rename(file.tempPath, file.targetPath);
    if (result != 0) {
      Discard(file);
      Fail(ErrorCodeFor(-result, FileOp::kWrite));
    }
    file.tempPath.clear();
  }
  Discard(file);
}

int Channels::CloseAll() {
  int first = 0;
  for (int channel = 1; channel <= 3; ++channel) {
    if (files_[channel].fd < 0) continue;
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
  struct stat info;
  if (disk_.StatPath(hostPath, &info) == 0) {
    for (const File& held : files_) {
      if (held.fd >= 0 && held.device == info.st_dev && held.inode == info.st_ino) {
        Fail(code::kFileAlreadyOpen);
      }
    }
    if (S_ISDIR(info.st_mode)) Fail(code::kPathFileAccessError);
  }
  int result = disk_.Unlink(hostPath);
  if (result != 0) {
    Fail(ErrorCodeFor(-result, FileOp::kDelete, -result == ENOENT && DirectoryMissing(hostPath)));
  }
}

}  // namespace kv
