#include "platform/channels.h"

#include <fcntl.h>

#include <algorithm>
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
  }
  return FileOp::kOpenRead;
}

bool Writes(OpenMode mode) { return mode == OpenMode::kWrite || mode == OpenMode::kAppend; }

}  // namespace

Channels::~Channels() {
  for (File& file : files_) {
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

int Channels::OpenWithFallbacks(const std::string& hostPath, OpenMode mode, bool* writable,
                                bool* writeProtected) {
  *writable = mode != OpenMode::kRead;
  *writeProtected = false;
  switch (mode) {
    case OpenMode::kRead:
      return disk_.Open(hostPath, O_RDONLY, 0);
    case OpenMode::kWrite:
      return disk_.Open(hostPath, O_WRONLY | O_CREAT, 0666);
    case OpenMode::kRandom: {
      int fd = disk_.Open(hostPath, O_RDWR | O_CREAT, 0666);
      if (fd >= 0 || !IsDenial(-fd)) return fd;
      *writeProtected = fd == -EROFS;
      fd = disk_.Open(hostPath, O_WRONLY | O_CREAT, 0666);
      if (fd >= 0 || !IsDenial(-fd)) return fd;
      *writable = false;
      return disk_.Open(hostPath, O_RDONLY, 0);
    }
    case OpenMode::kAppend: {
      int fd = disk_.Open(hostPath, O_RDWR | O_CREAT | O_APPEND, 0666);
      if (fd >= 0 || !IsDenial(-fd)) return fd;
      // A file that could be written but not read still cannot be appended to.
      fd = disk_.Open(hostPath, O_WRONLY | O_CREAT | O_APPEND, 0666);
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

void Channels::Open(int channel, std::string_view dosPath, OpenMode mode) {
  if (dosPath.empty()) Fail(code::kBadFileNameOrNumber);
  if (channel < 1 || channel > 3 || files_[channel].fd >= 0) Fail(code::kFileAlreadyOpen);
  std::string hostPath = paths_.Map(dosPath);
  bool writable = false, writeProtected = false;
  int fd = OpenWithFallbacks(hostPath, mode, &writable, &writeProtected);
  if (fd < 0) {
    Fail(ErrorCodeFor(-fd, OpenOp(mode), -fd == ENOENT && DirectoryMissing(hostPath)));
  }
  struct stat info;
  int statResult = disk_.Stat(fd, &info);
  if (statResult != 0 || S_ISDIR(info.st_mode)) {
    disk_.Close(fd);
    Fail(statResult != 0 ? ErrorCodeFor(-statResult, OpenOp(mode)) : code::kPathFileAccessError);
  }
  try {
    CheckNotHeld(info.st_dev, info.st_ino, mode, channel);
  } catch (const Failure&) {
    disk_.Close(fd);
    throw;
  }
  File& file = files_[channel];
  file = File{};
  file.fd = fd;
  file.mode = mode;
  file.writable = writable;
  file.writeProtected = writeProtected;
  file.regular = S_ISREG(info.st_mode);
  file.device = info.st_dev;
  file.inode = info.st_ino;
  file.readAhead = mode == OpenMode::kRead ? 4096 : 0;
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

// A large read-ahead block is sized to what the file holds, one byte more so that a short
// read still tells its end: a 112-byte database costs no 256 KiB block, and a database of
// up to 1 MiB one read. The block is not zero-filled: only the bytes read into it are used.
// The file's length is asked once an opening; a read that finds more than that (the file
// grew) has it asked again next time. A stale length only sizes a block, never ends one.
void Channels::LoadBlock(File& file, std::uint64_t offset, std::size_t want, std::size_t need) {
  constexpr std::size_t kSmallBlock = 16 * 1024;
  std::size_t size = want;
  if (want > kSmallBlock && file.regular) {
    struct stat info;
    if (!file.lengthKnown && disk_.Stat(file.fd, &info) == 0 && info.st_size >= 0) {
      file.length = static_cast<std::uint64_t>(info.st_size);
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
  file.lengthKnown = false;
  if (file.writePosition > length) file.writePosition = length;
}

void Channels::Lock(int channel, std::uint64_t start, std::uint64_t length, int timeoutMs) {
  File& file = Get(channel);
  if (!file.writable || !file.regular) return;
  int result = disk_.LockRange(file.fd, static_cast<off_t>(start), static_cast<off_t>(length), timeoutMs);
  if (result == -EAGAIN || result == -EACCES) Fail(code::kPermissionDenied);
  if (result != 0) Fail(ErrorCodeFor(-result, FileOp::kWrite));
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

void Channels::Discard(File& file) {
  if (file.fd >= 0) disk_.Close(file.fd);
  file = File{};
}

void Channels::Close(int channel) {
  File& file = Get(channel);
  if (!file.pending.empty()) Flush(file);
  Discard(file);
}

int Channels::CloseAll() {
  int first = 0;
  for (int channel = 1; channel <= 3; ++channel) {
    if (files_[channel].fd < 0) continue;
    try {
      Close(channel);
    } catch (const Failure& failure) {
      if (first == 0) first = failure.code;
    }
  }
  return first;
}

void Channels::Delete(std::string_view dosPath) {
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
