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
  virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
  virtual ssize_t ReadAt(int fd, void* buffer, size_t count, off_t offset) = 0;
  virtual ssize_t WriteAt(int fd, const void* buffer, size_t count, off_t offset) = 0;
  virtual int Truncate(int fd, off_t length) = 0;
  virtual int Stat(int fd, struct stat* info) = 0;
  virtual int StatPath(const std::string& path, struct stat* info) = 0;
  virtual int Close(int fd) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // The names in a directory, "." and ".." left out.
  virtual int ListDirectory(const std::string& path, std::vector<std::string>* names) = 0;
  // An advisory write lock on [start, start+length) (length 0: to the end of the file),
  // waiting at most timeoutMs for another process to let go.
  virtual int LockRange(int fd, off_t start, off_t length, int timeoutMs) = 0;
};

// The process-wide POSIX implementation.
Disk& RealDisk();

}  // namespace kv
