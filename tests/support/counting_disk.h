#pragma once
// The real disk, with the calls that cost a run system calls counted: for tests that pin
// how many lookups, listings and reads an operation takes.

#include <string>
#include <vector>

#include "platform/disk.h"

namespace kv::support {

class CountingDisk final : public Disk {
 public:
  DiskError Open(const std::string& path, Access access, Creation creation, const OpenOptions& options,
                 FileHandle* file) override {
    return real_.Open(path, access, creation, options, file);
  }
  DiskError ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset,
                   std::size_t* got) override {
    ++reads;
    return real_.ReadAt(file, buffer, count, offset, got);
  }
  DiskError WriteAt(FileHandle file, const void* buffer, std::size_t count, std::uint64_t offset,
                    std::size_t* put) override {
    return real_.WriteAt(file, buffer, count, offset, put);
  }
  DiskError Truncate(FileHandle file, std::uint64_t length) override { return real_.Truncate(file, length); }
  DiskError Info(FileHandle file, FileInfo* info) override { return real_.Info(file, info); }
  DiskError InfoOfPath(const std::string& path, FileInfo* info) override {
    ++stats;
    return real_.InfoOfPath(path, info);
  }
  DiskError InfoOfName(const std::string& path, FileInfo* info) override { return real_.InfoOfName(path, info); }
  DiskError Sync(FileHandle file) override { return real_.Sync(file); }
  DiskError SyncDirectory(const std::string& path) override { return real_.SyncDirectory(path); }
  DiskError Close(FileHandle file) override { return real_.Close(file); }
  DiskError Remove(const std::string& path) override { return real_.Remove(path); }
  DiskError Rename(const std::string& from, const std::string& to) override { return real_.Rename(from, to); }
  DiskError ReadLink(const std::string& path, std::string* target) override { return real_.ReadLink(path, target); }
  DiskError TakeAttributes(FileHandle file, const FileInfo& old) override { return real_.TakeAttributes(file, old); }
  DiskError ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    listed.push_back(path);
    return real_.ListDirectory(path, names);
  }
  DiskError LockRange(FileHandle file, std::uint64_t start, std::uint64_t length, int timeoutMs) override {
    return real_.LockRange(file, start, length, timeoutMs);
  }

  int reads = 0;
  int stats = 0;  // InfoOfPath calls: lookups by path
  std::vector<std::string> listed;

 private:
  Disk& real_ = RealDisk();
};

}  // namespace kv::support
