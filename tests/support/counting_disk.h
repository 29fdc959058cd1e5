#pragma once
// The real disk, with the calls that cost a run system calls counted: for tests that pin
// how many lookups, listings and reads an operation takes.

#include <string>
#include <vector>

#include "support/forwarding_disk.h"

namespace kv::support {

class CountingDisk final : public ForwardingDisk {
 public:
  DiskError ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) override {
    ++reads;
    return ForwardingDisk::ReadAt(file, buffer, count, offset, got);
  }
  DiskError InfoOfPath(const std::string& path, FileInfo* info) override {
    ++stats;
    return ForwardingDisk::InfoOfPath(path, info);
  }
  DiskError ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    listed.push_back(path);
    return ForwardingDisk::ListDirectory(path, names);
  }

  int reads = 0;
  int stats = 0;  // InfoOfPath calls: lookups by path
  std::vector<std::string> listed;
};

}  // namespace kv::support
