// The Disk of a POSIX system, and the one table from errno to what went wrong.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "platform/disk.h"

#include "platform/disk_posix.h"
#include "platform/dos_path.h"

namespace kv {

DiskError ErrorOfErrno(int err) {
  switch (err) {
    case 0: return DiskError::kNone;
    case ENOENT: return DiskError::kNotFound;
    case ENOTDIR: return DiskError::kPathNotFound;
    case EEXIST: return DiskError::kExists;
    case EACCES:
    case EPERM: return DiskError::kAccessDenied;
    case EROFS: return DiskError::kWriteProtected;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
    case EDEADLK: return DiskError::kLocked;
    case EISDIR: return DiskError::kIsDirectory;
    case EBADF: return DiskError::kWrongChannel;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskError::kDiskFull;
    case EMFILE:
    case ENFILE: return DiskError::kTooManyOpen;
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ: return DiskError::kBadName;
#ifdef ENOMEDIUM
    case ENOMEDIUM: return DiskError::kNotReady;
#endif
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE: return DiskError::kMediaError;
#endif
    case ENXIO:
    case ENODEV: return DiskError::kNoDevice;
    case EIO: return DiskError::kIoError;
    case ENOMEM: return DiskError::kNoMemory;
    default: return DiskError::kOther;
  }
}

namespace {

DiskError LastError() { return ErrorOfErrno(errno); }

int Fd(FileHandle file) { return static_cast<int>(file); }

// -1 until first asked; a child that became another user clears it, which an atomic store
// of a lock-free type may do there.
std::atomic<long long> processUser{-1};

uid_t ProcessUser() {
  long long known = processUser.load(std::memory_order_relaxed);
  if (known < 0) {
    known = static_cast<long long>(::geteuid());
    processUser.store(known, std::memory_order_relaxed);
  }
  return static_cast<uid_t>(known);
}

void Describe(const struct stat& from, FileInfo* info) {
  info->kind = S_ISREG(from.st_mode)   ? FileKind::kRegular
               : S_ISDIR(from.st_mode) ? FileKind::kDirectory
               : S_ISCHR(from.st_mode) ? FileKind::kCharacterDevice
                                       : FileKind::kOther;
  info->size = static_cast<std::uint64_t>(from.st_size);
  info->identity = {static_cast<std::uint64_t>(from.st_dev), static_cast<std::uint64_t>(from.st_ino)};
  info->permissions = from.st_mode & 07777;
  info->owner = from.st_uid;
  info->group = from.st_gid;
  info->modified = from.st_mtime;
  info->links = static_cast<std::uint32_t>(from.st_nlink);
  info->ownedByProcess = from.st_uid == ProcessUser();
}

// Data written but not yet synced is on the medium after this; a file system that keeps
// nothing to sync (a pipe, a device) has nothing to lose.
DiskError SyncOf(int fd) {
  int result;
  do result = ::fdatasync(fd);
  while (result != 0 && errno == EINTR);
  if (result != 0 && errno != EINVAL && errno != EROFS) return LastError();
  return DiskError::kNone;
}

class PosixDisk final : public Disk {
 public:
  // POSIX shares every file: `sharing` asks nothing of it.
  DiskError Open(const std::string& path, Access access, Creation creation, const OpenOptions& options,
                 FileHandle* file) override {
    int flags = access == Access::kRead ? O_RDONLY : access == Access::kWrite ? O_WRONLY : O_RDWR;
    if (creation == Creation::kNew) flags |= O_CREAT | O_EXCL;
    if (creation == Creation::kAny) flags |= O_CREAT;
    if (options.append) flags |= O_APPEND;
    if (!options.followLinks) flags |= O_NOFOLLOW;
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return LastError();
    *file = fd;  // regular files ignore O_NONBLOCK; a device gets it cleared by MakeBlocking
    return DiskError::kNone;
  }
  DiskError MakeBlocking(FileHandle file) override {
    const int status = ::fcntl(Fd(file), F_GETFL);
    if (status < 0 || ::fcntl(Fd(file), F_SETFL, status & ~O_NONBLOCK) != 0) return LastError();
    return DiskError::kNone;
  }
  DiskError CheckWritable(const std::string& path) override {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? DiskError::kNone : LastError();
  }
  bool SeesSymbolicLinks() const override { return true; }
  DiskError MakeDirectory(const std::string& path) override {
    return ::mkdir(path.c_str(), 0777) == 0 ? DiskError::kNone : LastError();
  }
  DiskError ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) override {
    ssize_t n;
    do n = ::pread(Fd(file), buffer, count, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    // A pipe has no offsets: it is read on from where it stands.
    if (n < 0 && errno == ESPIPE) {
      do n = ::read(Fd(file), buffer, count);
      while (n < 0 && errno == EINTR);
    }
    if (n < 0) return LastError();
    *got = static_cast<std::size_t>(n);
    return DiskError::kNone;
  }
  DiskError WriteAt(FileHandle file, const void* buffer, std::size_t count, std::uint64_t offset,
                    std::size_t* put) override {
    ssize_t n;
    do n = ::pwrite(Fd(file), buffer, count, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    if (n < 0) return LastError();
    *put = static_cast<std::size_t>(n);
    return DiskError::kNone;
  }
  DiskError Truncate(FileHandle file, std::uint64_t length) override {
    return ::ftruncate(Fd(file), static_cast<off_t>(length)) == 0 ? DiskError::kNone : LastError();
  }
  DiskError Info(FileHandle file, FileInfo* info) override {
    struct stat from;
    if (::fstat(Fd(file), &from) != 0) return LastError();
    Describe(from, info);
    return DiskError::kNone;
  }
  DiskError InfoOfPath(const std::string& path, FileInfo* info) override {
    struct stat from;
    if (::stat(path.empty() ? "." : path.c_str(), &from) != 0) return LastError();
    Describe(from, info);
    return DiskError::kNone;
  }
  DiskError InfoOfName(const std::string& path, FileInfo* info) override {
    struct stat from;
    if (::lstat(path.empty() ? "." : path.c_str(), &from) != 0) return LastError();
    Describe(from, info);
    return DiskError::kNone;
  }
  DiskError Sync(FileHandle file) override { return SyncOf(Fd(file)); }
  DiskError SyncDirectory(const std::string& path) override {
    int fd;
    do fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return LastError();
    int result;
    do result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    const int error = result != 0 && errno != EINVAL && errno != EROFS ? errno : 0;
    ::close(fd);
    return ErrorOfErrno(error);
  }
  DiskError Close(FileHandle file) override { return ::close(Fd(file)) == 0 ? DiskError::kNone : LastError(); }
  DiskError Remove(const std::string& path) override {
    return ::unlink(path.c_str()) == 0 ? DiskError::kNone : LastError();
  }
  DiskError Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? DiskError::kNone : LastError();
  }
  DiskError ReadLink(const std::string& path, std::string* target) override {
    char buffer[4096];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return errno == EINVAL ? DiskError::kNotALink : LastError();
    if (static_cast<std::size_t>(n) == sizeof buffer) return DiskError::kBadName;
    const std::string stored(buffer, static_cast<std::size_t>(n));
    if (stored.empty() || stored[0] == '/') {
      *target = stored;
    } else {
      const std::string directory = ParentOf(path);
      *target = directory.empty() ? stored : (directory == "/" ? "/" : directory + "/") + stored;
    }
    return DiskError::kNone;
  }
  DiskError TakeAttributes(FileHandle file, const FileInfo& old) override {
    if (::fchmod(Fd(file), old.permissions) != 0) return LastError();
    // Only where the run may: otherwise the new file stays the run's own.
    if (::fchown(Fd(file), old.owner, old.group) != 0) return LastError();
    return DiskError::kNone;
  }
  DiskError ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr) return LastError();
    names->clear();
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names->push_back(std::move(name));
    }
    ::closedir(dir);
    return DiskError::kNone;
  }
  DiskError LockRange(FileHandle file, std::uint64_t start, std::uint64_t length, int timeoutMs) override {
    return PollLock(Fd(file), F_WRLCK, start, length, timeoutMs);
  }
  DiskError LockShared(FileHandle file, int timeoutMs) override { return PollLock(Fd(file), F_RDLCK, 0, 0, timeoutMs); }

 private:
  static DiskError PollLock(int fd, short type, std::uint64_t start, std::uint64_t length, int timeoutMs) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(start);
    lock.l_len = static_cast<off_t>(length);
    // Poll rather than block with an alarm: a bounded wait needs no signal handler.
    for (int waited = 0;; waited += 10) {
      if (::fcntl(fd, F_SETLK, &lock) == 0) return DiskError::kNone;
      if (errno != EACCES && errno != EAGAIN && errno != EINTR) return LastError();
      if (waited >= timeoutMs) return DiskError::kLocked;
      struct timespec pause = {0, 10 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
  }
};

}  // namespace

void ForgetProcessUser() { processUser.store(-1, std::memory_order_relaxed); }

std::unique_ptr<Disk> MakeSystemDisk() { return std::make_unique<PosixDisk>(); }

Disk& RealDisk() {
  static const std::unique_ptr<Disk> disk = MakeSystemDisk();
  return *disk;
}

}  // namespace kv
