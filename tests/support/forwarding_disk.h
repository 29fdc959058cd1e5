#pragma once
// A Disk that passes every call to another one. The test doubles derive from it and
// override only what they change, so everything else answers as the real disk does, the
// questions a run asks about the system (links seen, writable, blocking) included.

#include "platform/disk.h"

namespace kv::support {

class ForwardingDisk : public Disk {
 public:
  explicit ForwardingDisk(Disk& inner = RealDisk()) : inner_(inner) {}

  DiskError Open(const std::string& path, Access access, Creation creation, const OpenOptions& options,
                 FileHandle* file) override {
    return inner_.Open(path, access, creation, options, file);
  }
  DiskError ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) override {
    return inner_.ReadAt(file, buffer, count, offset, got);
  }
  DiskError WriteAt(FileHandle file, const void* buffer, std::size_t count, std::uint64_t offset,
                    std::size_t* put) override {
    return inner_.WriteAt(file, buffer, count, offset, put);
  }
  DiskError Truncate(FileHandle file, std::uint64_t length) override { return inner_.Truncate(file, length); }
  DiskError Info(FileHandle file, FileInfo* info) override { return inner_.Info(file, info); }
  DiskError InfoOfPath(const std::string& path, FileInfo* info) override { return inner_.InfoOfPath(path, info); }
  DiskError InfoOfName(const std::string& path, FileInfo* info) override { return inner_.InfoOfName(path, info); }
  DiskError Sync(FileHandle file) override { return inner_.Sync(file); }
  DiskError SyncDirectory(const std::string& path) override { return inner_.SyncDirectory(path); }
  DiskError Close(FileHandle file) override { return inner_.Close(file); }
  DiskError Remove(const std::string& path) override { return inner_.Remove(path); }
  DiskError Rename(const std::string& from, const std::string& to) override { return inner_.Rename(from, to); }
  DiskError ReadLink(const std::string& path, std::string* target) override { return inner_.ReadLink(path, target); }
  DiskError TakeAttributes(FileHandle file, const FileInfo& old) override { return inner_.TakeAttributes(file, old); }
  bool SeesSymbolicLinks() const override { return inner_.SeesSymbolicLinks(); }
  DiskError CheckWritable(const std::string& path) override { return inner_.CheckWritable(path); }
  DiskError MakeBlocking(FileHandle file) override { return inner_.MakeBlocking(file); }
  DiskError MakeDirectory(const std::string& path) override { return inner_.MakeDirectory(path); }
  DiskError ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    return inner_.ListDirectory(path, names);
  }
  DiskError LockRange(FileHandle file, std::uint64_t start, std::uint64_t length, int timeoutMs) override {
    return inner_.LockRange(file, start, length, timeoutMs);
  }
  DiskError LockShared(FileHandle file, int timeoutMs) override { return inner_.LockShared(file, timeoutMs); }

 private:
  Disk& inner_;
};

}  // namespace kv::support
