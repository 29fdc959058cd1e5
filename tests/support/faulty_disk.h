#pragma once
// A Disk that passes everything to another one, except the refusals a test asks for:
// the way to make the conditions a real system cannot be talked into (a device error, a
// short write).

#include <map>
#include <optional>

#include "support/forwarding_disk.h"

namespace kv::support {

class FaultyDisk final : public ForwardingDisk {
 public:
  enum class Call { kOpen, kRead, kWrite, kTruncate, kUnlink, kLock, kRename, kSync };

  explicit FaultyDisk(Disk& inner) : ForwardingDisk(inner) {}

  // The `nth` call (1-based) of `call` from now on fails with `error`; for kWrite, a
  // positive `shortBy` instead stores all but that many bytes and reports the short count.
  void Inject(Call call, DiskError error, int nth = 1, std::size_t shortBy = 0) {
    faults_[call] = Fault{error, calls_[call] + nth, shortBy};
  }

  DiskError Open(const std::string& path, Access access, Creation creation, const OpenOptions& options,
                 FileHandle* file) override {
    if (DiskError error = Due(Call::kOpen); error != DiskError::kNone) return error;
    return ForwardingDisk::Open(path, access, creation, options, file);
  }
  DiskError ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) override {
    if (DiskError error = Due(Call::kRead); error != DiskError::kNone) return error;
    return ForwardingDisk::ReadAt(file, buffer, count, offset, got);
  }
  DiskError WriteAt(FileHandle file, const void* buffer, std::size_t count, std::uint64_t offset,
                    std::size_t* put) override {
    if (std::optional<Fault> fault = Take(Call::kWrite)) {
      if (fault->shortBy == 0 || count <= fault->shortBy) return fault->error;
      // Store part of it, as a disk that fills up mid-write does; the next write fails.
      faults_[Call::kWrite] = Fault{fault->error, calls_[Call::kWrite] + 1, 0};
      return ForwardingDisk::WriteAt(file, buffer, count - fault->shortBy, offset, put);
    }
    return ForwardingDisk::WriteAt(file, buffer, count, offset, put);
  }
  DiskError Truncate(FileHandle file, std::uint64_t length) override {
    if (DiskError error = Due(Call::kTruncate); error != DiskError::kNone) return error;
    return ForwardingDisk::Truncate(file, length);
  }
  DiskError Sync(FileHandle file) override {
    if (DiskError error = Due(Call::kSync); error != DiskError::kNone) return error;
    return ForwardingDisk::Sync(file);
  }
  DiskError Remove(const std::string& path) override {
    if (DiskError error = Due(Call::kUnlink); error != DiskError::kNone) return error;
    return ForwardingDisk::Remove(path);
  }
  DiskError Rename(const std::string& from, const std::string& to) override {
    if (DiskError error = Due(Call::kRename); error != DiskError::kNone) return error;
    return ForwardingDisk::Rename(from, to);
  }
  DiskError LockRange(FileHandle file, std::uint64_t start, std::uint64_t length, int timeoutMs) override {
    if (DiskError error = Due(Call::kLock); error != DiskError::kNone) return error;
    return ForwardingDisk::LockRange(file, start, length, timeoutMs);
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

  std::map<Call, long> calls_;
  std::map<Call, Fault> faults_;
};

}  // namespace kv::support
