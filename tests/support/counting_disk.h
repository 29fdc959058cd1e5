#pragma once
// The real disk, with the calls that cost a run system calls counted: for tests that pin
// how many lookups, listings and reads an operation takes.

#include <string>
#include <vector>

#include "platform/disk.h"

namespace kv::support {

class CountingDisk final : public Disk {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override { return real_.Open(path, flags, mode); }
  ssize_t ReadAt(int fd, void* buffer, size_t count, off_t offset) override {
    ++reads;
    return real_.ReadAt(fd, buffer, count, offset);
  }
  ssize_t WriteAt(int fd, const void* buffer, size_t count, off_t offset) override {
    return real_.WriteAt(fd, buffer, count, offset);
  }
  int Truncate(int fd, off_t length) override { return real_.Truncate(fd, length); }
  int Stat(int fd, struct stat* info) override { return real_.Stat(fd, info); }
  int StatPath(const std::string& path, struct stat* info) override {
    ++stats;
    return real_.StatPath(path, info);
  }
  int Close(int fd) override { return real_.Close(fd); }
  int Unlink(const std::string& path) override { return real_.Unlink(path); }
  int Rename(const std::string& from, const std::string& to) override { return real_.Rename(from, to); }
  int ReadLink(const std::string& path, std::string* target) override { return real_.ReadLink(path, target); }
  int SetMode(int fd, mode_t mode) override { return real_.SetMode(fd, mode); }
  int SetOwner(int fd, uid_t owner, gid_t group) override { return real_.SetOwner(fd, owner, group); }
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    listed.push_back(path);
    return real_.ListDirectory(path, names);
  }
  int LockRange(int fd, off_t start, off_t length, int timeoutMs) override {
    return real_.LockRange(fd, start, length, timeoutMs);
  }

  int reads = 0;
  int stats = 0;  // StatPath calls: lookups by path
  std::vector<std::string> listed;

 private:
  Disk& real_ = RealDisk();
};

}  // namespace kv::support
