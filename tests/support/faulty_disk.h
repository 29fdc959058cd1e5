#pragma once
// A Disk that passes everything to another one, except the refusals a test asks for:
// the way to make the conditions a real system cannot be talked into (a device error, a
// short write).

#include <map>
#include <optional>

#include "platform/disk.h"

namespace kv::support {

class FaultyDisk final : public Disk {
 public:
  enum class Call { kOpen, kRead, kWrite, kTruncate, kUnlink, kLock, kRename, kSync };

  explicit FaultyDisk(Disk& inner) : inner_(inner) {}

  // The `nth` call (1-based) of `call` from now on fails with `error`; for kWrite, a
  // positive `shortBy` instead stores all but that many bytes and reports the short count.
  void Inject(Call call, DiskError error, int nth = 1, std::size_t shortBy = 0) {
    faults_[call] = Fault{error, calls_[call] + nth, shortBy};
  }

  DiskError Open(const std::string& path, Access access, Creation creation, const OpenOptions& options,
                 FileHandle* file) override {
    if (DiskError error = Due(Call::kOpen); error != DiskError::kNone) return error;
    return inner_.Open(path, access, creation, options, file);
  }
  DiskError ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset,
                   std::size_t* got) override {
    if (DiskError error = Due(Call::kRead); error != DiskError::kNone) return error;
    return inner_.ReadAt(file, buffer, count, offset, got);
  }
  DiskError WriteAt(FileHandle file, const void* buffer, std::size_t count, std::uint64_t offset,
                    std::size_t* put) override {
    if (std::optional<Fault> fault = Take(Call::kWrite)) {
      if (fault->shortBy == 0 || count <= fault->shortBy) return fault->error;
      // Store part of it, as a disk that fills up mid-write does; the next write fails.
      faults_[Call::kWrite] = Fault{fault->error, calls_[Call::kWrite] + 1, 0};
      return inner_.WriteAt(file, buffer, count - fault->shortBy, offset, put);
    }
    return inner_.WriteAt(file, buffer, count, offset, put);
  }
  DiskError Truncate(FileHandle file, std::uint64_t length) override {
    if (DiskError error = Due(Call::kTruncate); error != DiskError::kNone) return error;
    return inner_.Truncate(file, length);
  }
  DiskError Info(FileHandle file, FileInfo* info) override { return inner_.Info(file, info); }
  DiskError InfoOfPath(const std::string& path, FileInfo* info) override { return inner_.InfoOfPath(path, info); }
  DiskError InfoOfName(const std::string& path, FileInfo* info) override { return inner_.InfoOfName(path, info); }
  DiskError Sync(FileHandle file) override {
    if (DiskError error = Due(Call::kSync); error != DiskError::kNone) return error;
    return inner_.Sync(file);
  }
  DiskError SyncDirectory(const std::string& path) override { return inner_.SyncDirectory(path); }
  DiskError Close(FileHandle file) override { return inner_.Close(file); }
  DiskError Remove(const std::string& path) override {
    if (DiskError error = Due(Call::kUnlink); error != DiskError::kNone) return error;
    return inner_.Remove(path);
  }
  DiskError Rename(const std::string& from, const std::string& to) override {
    if (DiskError error = Due(Call::kRename); error != DiskError::kNone) return error;
    return inner_.Rename(from, to);
  }
  DiskError ReadLink(const std::string& path, std::string* target) override { return inner_.ReadLink(path, target); }
  DiskError TakeAttributes(FileHandle file, const FileInfo& old) override { return inner_.TakeAttributes(file, old); }
  DiskError ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    return inner_.ListDirectory(path, names);
  }
  DiskError LockRange(FileHandle file, std::uint64_t start, std::uint64_t length, int timeoutMs) override {
    if (DiskError error = Due(Call::kLock); error != DiskError::kNone) return error;
    return inner_.LockRange(file, start, length, timeoutMs);
  }

 private:
  struct Fault {
    DiskError error = DiskError::kNone;
    long at = 0;
    std::size_t shortBy = 0;
  };

  std::optional<Fault> Take(Call call) {
    long count = ++calls_[call];
    auto found = faults_.find(call);
    if (found == faults_.end() || found->second.at != count) return std::nullopt;
    Fault fault = found->second;
    faults_.erase(found);
    return fault;
  }
  DiskError Due(Call call) {
    std::optional<Fault> fault = Take(call);
    return fault ? fault->error : DiskError::kNone;
  }

  Disk& inner_;
  std::map<Call, long> calls_;
  std::map<Call, Fault> faults_;
};

}  // namespace kv::support
