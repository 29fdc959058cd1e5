#pragma once
// The seam between Korvanel and the file system, in what the callers mean: open a file
// that is there or make a new one, read and write at an offset, facts about a file, put a
// file in another's place, lock a range with a bounded wait. Every call answers with a
// DiskError; each system's implementation maps its own errors onto these meanings, and
// error_codes maps the meanings onto the run's codes. Tests swap in a disk that fails.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

enum class DiskError {
  kNone = 0,
  kNotFound,        // no such file (with its directory there, or not: the caller asks)
  kPathNotFound,    // a directory on the path is no directory
  kExists,          // a new file was asked for and one is there
  kAccessDenied,    // refused by permissions, or not a file this open may use
  kWriteProtected,  // the medium takes no writes
  kLocked,          // another process holds the file or a lock on it
  kIsDirectory,
  kWrongChannel,  // a read or write the file was not opened for
  kDiskFull,      // no room left, or a size limit reached
  kTooManyOpen,   // no file handle free
  kBadName,       // a path the system will not take as a name
  kNotReady,      // no medium in the drive
  kMediaError,    // a medium of a kind the drive does not know
  kNoDevice,      // the drive or unit does not exist
  kIoError,       // the device failed the transfer
  kNoMemory,
  kNotALink,  // ReadLink of a file that is no symbolic link
  kOther,
};

// An open file of the implementation.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

enum class Access { kRead, kWrite, kReadWrite };
enum class Creation {
  kExisting,  // open only what is there
  kNew,       // make a new file; kExists when one is there
  kAny,       // open it, making it when missing (for a link whose target is missing)
};

// A symbolic link or reparse point is kOther, seen only where an open or InfoOfName does not
// follow it.
enum class FileKind { kRegular, kDirectory, kCharacterDevice, kOther };

// Who else may hold a file open meanwhile, where the system enforces it (Windows; POSIX shares
// every file). kExclusive: nobody else at the same time; an open that finds the file held
// takes its turn within the bounded wait of a lock.
enum class Sharing { kShared, kExclusive };

struct OpenOptions {
  bool append = false;  // every write goes to the end of the file
  Sharing sharing = Sharing::kShared;
  bool followLinks = true;  // false: a link at the path itself is not followed (POSIX refuses it)
};

// Which file a path or handle is: the same identity means the same file, however named.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileInfo {
  FileKind kind = FileKind::kOther;
  std::uint64_t size = 0;
  FileIdentity identity;
  std::uint32_t permissions = 0;  // the permission bits, where the system has them
  std::uint32_t owner = 0, group = 0;
  std::int64_t modified = 0;   // seconds since 1970
  std::uint32_t links = 1;     // names the file has (more than one: hard links)
  bool ownedByProcess = true;  // belongs to the user the process runs as
};

class Disk {
 public:
  virtual ~Disk() = default;
  // Never blocks: a FIFO nobody writes to opens at once (and is then refused by kind).
  virtual DiskError Open(const std::string& path, Access access, Creation creation, const OpenOptions& options,
                         FileHandle* file) = 0;
  virtual DiskError ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset,
                           std::size_t* got) = 0;
  // `put` may come back short of `count` when the disk fills.
  virtual DiskError WriteAt(FileHandle file, const void* buffer, std::size_t count, std::uint64_t offset,
                            std::size_t* put) = 0;
  virtual DiskError Truncate(FileHandle file, std::uint64_t length) = 0;
  virtual DiskError Info(FileHandle file, FileInfo* info) = 0;
  // Facts about the file a path names, following links.
  virtual DiskError InfoOfPath(const std::string& path, FileInfo* info) = 0;
  // Facts about the name itself: a link there is described (kOther), not followed.
  virtual DiskError InfoOfName(const std::string& path, FileInfo* info) = 0;
  // What was written to the file is on the medium, and what is needed to read it back: a
  // power cut after this loses none of it.
  virtual DiskError Sync(FileHandle file) = 0;
  // A name made or renamed in the directory is on the medium (where the system needs it).
  virtual DiskError SyncDirectory(const std::string& path) = 0;
  virtual DiskError Close(FileHandle file) = 0;
  virtual DiskError Remove(const std::string& path) = 0;
  // Puts `from` in the place of `to` in one step: a reader of `to` sees the old file or the new.
  virtual DiskError Rename(const std::string& from, const std::string& to) = 0;
  // Where a symbolic link leads, one hop, as a path usable from here (a relative target is
  // taken from the link's own directory); kNotALink for any other file.
  virtual DiskError ReadLink(const std::string& path, std::string* target) = 0;
  // Gives an open file the permission bits and owner of `old`, as far as the run may.
  virtual DiskError TakeAttributes(FileHandle file, const FileInfo& old) = 0;
  // Whether ReadLink sees every symbolic link. Where it does not (Windows), a path may lead
  // to a file under another name unseen, so files are compared by identity alone.
  virtual bool SeesSymbolicLinks() const = 0;
  // Whether the file there could be opened for writing, without opening it for good.
  virtual DiskError CheckWritable(const std::string& path) = 0;
  // A device opened (never blocking) for ordinary blocking reads and writes from now on.
  virtual DiskError MakeBlocking(FileHandle file) = 0;
  // Makes one directory, its parent already there (kExists when the name is taken).
  virtual DiskError MakeDirectory(const std::string& path) = 0;
  // The names in a directory, "." and ".." left out.
  virtual DiskError ListDirectory(const std::string& path, std::vector<std::string>* names) = 0;
  // An exclusive lock on [start, start+length) (length 0: to the end of the file), waiting
  // at most timeoutMs for another process to let go (then kLocked).
  virtual DiskError LockRange(FileHandle file, std::uint64_t start, std::uint64_t length, int timeoutMs) = 0;
  // A shared lock on the whole file, through a handle that may only read it: waits at most
  // timeoutMs for another process's exclusive lock to go (then kLocked), and while held keeps
  // anyone from taking one.
  virtual DiskError LockShared(FileHandle file, int timeoutMs) = 0;
};

// This system's Disk. Each program's main makes the one it runs on and hands it down.
std::unique_ptr<Disk> MakeSystemDisk();
// One for the whole process, for the tests and the platform's own reads (/etc/passwd).
Disk& RealDisk();

}  // namespace kv
