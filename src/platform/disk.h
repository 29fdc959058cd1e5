#pragma once
// The thin seam between Korvanel and the Linux file system. Every call returns
// what the system call would (a count or 0 on success) or -errno; the real
// implementation is plain POSIX, and tests swap in one that injects faults.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace kv {

class Disk {
 public:
  virtual ~Disk() = default;
  // Never blocks (a FIFO nobody writes to opens at once); a device opened this way is
  // then switched back to ordinary blocking reads and writes.
  virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
  virtual ssize_t ReadAt(int fd, void* buffer, size_t count, off_t offset) = 0;
  virtual ssize_t WriteAt(int fd, const void* buffer, size_t count, off_t offset) = 0;
  virtual int Truncate(int fd, off_t length) = 0;
  virtual int Stat(int fd, struct stat* info) = 0;
  virtual int StatPath(const std::string& path, struct stat* info) = 0;
  virtual int Close(int fd) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // Moves `from` over `to` in one step: a reader of `to` sees the old file or the new one.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // The link's target as stored (-EINVAL when `path` is no symbolic link).
  virtual int ReadLink(const std::string& path, std::string* target) = 0;
  // Permission bits and owner of an open file.
  virtual int SetMode(int fd, mode_t mode) = 0;
  virtual int SetOwner(int fd, uid_t owner, gid_t group) = 0;
  // The names in a directory, "." and ".." left out.
  virtual int ListDirectory(const std::string& path, std::vector<std::string>* names) = 0;
  // An advisory write lock on [start, start+length) (length 0: to the end of the file),
  // waiting at most timeoutMs for another process to let go.
  virtual int LockRange(int fd, off_t start, off_t length, int timeoutMs) = 0;
};

// The process-wide POSIX implementation.
Disk& RealDisk();

}  // namespace kv
