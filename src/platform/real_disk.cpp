#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/disk.h"

namespace kv {
namespace {

int Result(int value) { return value < 0 ? -errno : value; }
ssize_t Result(ssize_t value) { return value < 0 ? -errno : value; }

class PosixDisk final : public Disk {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -errno;
    // Regular files ignore O_NONBLOCK; a device (the menu on /dev/null, say) gets it cleared.
    struct stat info;
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
      int status = ::fcntl(fd, F_GETFL);
      if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    return fd;
  }
  ssize_t ReadAt(int fd, void* buffer, size_t count, off_t offset) override {
    ssize_t n;
    do n = ::pread(fd, buffer, count, offset);
    while (n < 0 && errno == EINTR);
    return Result(n);
  }
  ssize_t WriteAt(int fd, const void* buffer, size_t count, off_t offset) override {
    ssize_t n;
    do n = ::pwrite(fd, buffer, count, offset);
    while (n < 0 && errno == EINTR);
    return Result(n);
  }
  int Truncate(int fd, off_t length) override { return Result(::ftruncate(fd, length)); }
  int Stat(int fd, struct stat* info) override { return Result(::fstat(fd, info)); }
  int StatPath(const std::string& path, struct stat* info) override {
    return Result(::stat(path.c_str(), info));
  }
  int Close(int fd) override { return Result(::close(fd)); }
  int Unlink(const std::string& path) override { return Result(::unlink(path.c_str())); }
  int Rename(const std::string& from, const std::string& to) override {
    return Result(::rename(from.c_str(), to.c_str()));
  }
  int ReadLink(const std::string& path, std::string* target) override {
    char buffer[4096];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return -errno;
    if (static_cast<size_t>(n) == sizeof buffer) return -ENAMETOOLONG;
    target->assign(buffer, static_cast<size_t>(n));
    return 0;
  }
  int SetMode(int fd, mode_t mode) override { return Result(::fchmod(fd, mode)); }
  int SetOwner(int fd, uid_t owner, gid_t group) override { return Result(::fchown(fd, owner, group)); }
  int ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr) return -errno;
    names->clear();
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names->push_back(std::move(name));
    }
    ::closedir(dir);
    return 0;
  }
  int LockRange(int fd, off_t start, off_t length, int timeoutMs) override {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    // Poll rather than block with an alarm: a bounded wait needs no signal handler.
    for (int waited = 0;; waited += 10) {
      if (::fcntl(fd, F_SETLK, &lock) == 0) return 0;
      if (errno != EACCES && errno != EAGAIN && errno != EINTR) return -errno;
      if (waited >= timeoutMs) return -EAGAIN;
      struct timespec pause = {0, 10 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
  }
};

}  // namespace

Disk& RealDisk() {
  static PosixDisk disk;
  return disk;
}

}  // namespace kv
