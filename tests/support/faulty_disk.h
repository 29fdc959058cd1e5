#pragma once
// A Disk that passes everything to another one, except the refusals a test asks for:
// the way to make the conditions Linux cannot be talked into (EIO, a short write).

#include <map>
#include <optional>

#include "platform/disk.h"

namespace kv::support {

class FaultyDisk final : public Disk {
 public:
  enum class Call { kOpen, kRead, kWrite, kTruncate, kUnlink, kLock, kRename };

  explicit FaultyDisk(Disk& inner) : inner_(inner) {}

  // The `nth` call (1-based) of `call` from now on fails with `err`; for kWrite, a
  // positive `shortBy` instead stores all but that many bytes and reports the short count.
  void Inject(Call call, int err, int nth = 1, size_t shortBy = 0) {
    faults_[call] = Fault{err, calls_[call] + nth, shortBy};
  }

  int Open(const std::string& path, int flags, mode_t mode) override {
    if (int err = Due(Call::kOpen)) return -err;
    return inner_.Open(path, flags, mode);
  }
  ssize_t ReadAt(int fd, void* buffer, size_t count, off_t offset) override {
    if (int err = Due(Call::kRead)) return -err;
    return inner_.ReadAt(fd, buffer, count, offset);
  }
  ssize_t WriteAt(int fd, const void* buffer, size_t count, off_t offset) override {
    if (std::optional<Fault> fault = Take(Call::kWrite)) {
      if (fault->shortBy == 0 || count <= fault->shortBy) return -fault->err;
      // Store part of it, as a disk that fills up mid-write does; the next write fails.
      faults_[Call::kWrite] = Fault{fault->err, calls_[Call::kWrite] + 1, 0};
      return inner_.WriteAt(fd, buffer, count - fault->shortBy, offset);
    }
    return inner_.WriteAt(fd, buffer, count, offset);
  }
  int Truncate(int fd, off_t length) override {
    if (int err = Due(Call::kTruncate)) return -err;
    return inner_.Truncate(fd, length);
  }
  int Stat(int fd, struct stat* info) override { return inner_.Stat(fd, info); }
  int StatPath(const std::string& path, struct stat* info) override { return inner_.StatPath(path, info); }
  int Close(int fd) override { return inner_.Close(fd); }
  int Unlink(const std::string& path) override {
    if (int err = Due(Call::kUnlink)) return -err;
    return inner_.Unlink(path);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (int err = Due(Call::kRename)) return -err;
    return inner_.Rename(from, to);
  }
  int ReadLink(const std::string& path, std::string* target) override { return inner_.ReadLink(path, target); }
  int SetMode(int fd, mode_t mode) override { return inner_.SetMode(fd, mode); }
  int SetOwner(int fd, uid_t owner, gid_t group) override { return inner_.SetOwner(fd, owner, group); }
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    return inner_.ListDirectory(path, names);
  }
  int LockRange(int fd, off_t start, off_t length, int timeoutMs) override {
    if (int err = Due(Call::kLock)) return -err;
    return inner_.LockRange(fd, start, length, timeoutMs);
  }

 private:
  struct Fault {
    int err = 0;
    long at = 0;
    size_t shortBy = 0;
  };

  std::optional<Fault> Take(Call call) {
    long count = ++calls_[call];
    auto found = faults_.find(call);
    if (found == faults_.end() || found->second.at != count) return std::nullopt;
    Fault fault = found->second;
    faults_.erase(found);
    return fault;
  }
  int Due(Call call) {
    std::optional<Fault> fault = Take(call);
    return fault ? fault->err : 0;
  }

  Disk& inner_;
  std::map<Call, long> calls_;
  std::map<Call, Fault> faults_;
};

}  // namespace kv::support
