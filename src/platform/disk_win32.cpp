// The Disk of Windows: CreateFileW with real share modes, offsets through OVERLAPPED,
// LockFileEx polled for the bounded wait, and the one table from GetLastError to what
// went wrong.

#include <windows.h>
#include <aclapi.h>

#include <memory>

#include "platform/disk.h"
#include "platform/cp437.h"
#include "platform/disk_win32.h"
#include "platform/lock_rules.h"

namespace kv {

DiskError ErrorOfWin32(unsigned long error) {
  switch (error) {
    case ERROR_SUCCESS: return DiskError::kNone;
    // A missing directory on the way is "not found" too: the caller tells the two apart.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return DiskError::kNotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return DiskError::kExists;
    case ERROR_ACCESS_DENIED: return DiskError::kAccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return DiskError::kLocked;
    case ERROR_WRITE_PROTECT: return DiskError::kWriteProtected;
    case ERROR_NOT_READY: return DiskError::kNotReady;
    case ERROR_BAD_UNIT:
    case ERROR_INVALID_DRIVE:
    case ERROR_DEV_NOT_EXIST: return DiskError::kNoDevice;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return DiskError::kDiskFull;
    case ERROR_TOO_MANY_OPEN_FILES: return DiskError::kTooManyOpen;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_GEN_FAILURE: return DiskError::kIoError;
    case ERROR_WRONG_DISK:
    case ERROR_UNRECOGNIZED_MEDIA: return DiskError::kMediaError;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return DiskError::kBadName;
    case ERROR_INVALID_HANDLE: return DiskError::kWrongChannel;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return DiskError::kNoMemory;
    default: return DiskError::kOther;
  }
}

std::wstring WidePath(const std::string& path) {
  std::wstring wide;
  wide.reserve(path.size());
  for (unsigned char byte : path) {
    wide += byte < 0x20 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(Cp437ToUnicode(byte));
  }
  return wide;
}

std::string NarrowName(const wchar_t* name) {
  std::string narrow;
  for (; *name != 0; ++name) {
    const std::optional<unsigned char> byte = UnicodeToCp437(static_cast<char32_t>(*name));
    narrow += byte ? static_cast<char>(*byte) : '?';
  }
  return narrow;
}

namespace {

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A name longer than a directory entry holds, or a path longer than Windows takes
// (MAX_PATH); Windows and Wine answer "not found" for them.
bool HasOverlongName(const std::wstring& path) {
  if (path.size() >= MAX_PATH) return true;
  std::size_t run = 0;
  for (wchar_t c : path) {
    run = (c == L'\\' || c == L'/') ? 0 : run + 1;
    if (run > 255) return true;
  }
  return false;
}

// What a refusal means, looked at more closely: Windows says "path not found" for a drive
// letter with nothing behind it, which is a device that does not exist, and "access
// denied" for a directory opened as a file.
DiskError RefinedError(const std::wstring& path, DWORD error) {
  DiskError meaning = ErrorOfWin32(error);
  if (meaning == DiskError::kNotFound && HasOverlongName(path)) return DiskError::kBadName;
  if (meaning == DiskError::kNotFound && path.size() >= 2 && path[1] == L':') {
    const wchar_t root[] = {path[0], L':', L'\\', 0};
    if (::GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) meaning = DiskError::kNoDevice;
  }
  if (meaning == DiskError::kAccessDenied && IsDirectory(path)) meaning = DiskError::kIsDirectory;
  return meaning;
}

// The SID of the token's user and its default owner of new files (an administrator's files
// may be owned by the Administrators group): a file owned by either is the process's own.
struct ProcessOwners {
  std::unique_ptr<char[]> user, owner;
  ProcessOwners() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    user = Query(token, TokenUser);
    owner = Query(token, TokenOwner);
    ::CloseHandle(token);
  }
  static std::unique_ptr<char[]> Query(HANDLE token, TOKEN_INFORMATION_CLASS what) {
    DWORD size = 0;
    ::GetTokenInformation(token, what, nullptr, 0, &size);
    if (size == 0) return nullptr;
    auto buffer = std::make_unique<char[]>(size);
    if (!::GetTokenInformation(token, what, buffer.get(), size, &size)) return nullptr;
    return buffer;
  }
  bool Owns(PSID sid) const {
    if (user && ::EqualSid(reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid, sid)) return true;
    return owner && ::EqualSid(reinterpret_cast<TOKEN_OWNER*>(owner.get())->Owner, sid);
  }
};

// A volume that keeps no owners (FAT) has every file the process's own.
bool OwnedByProcess(HANDLE handle) {
  static const ProcessOwners process;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
    return true;
  }
  const bool own = owner == nullptr || process.Owns(owner);
  ::LocalFree(descriptor);
  return own;
}

DiskError Describe(HANDLE handle, FileInfo* info) {
  const DWORD type = ::GetFileType(handle);
  *info = FileInfo{};
  if (type == FILE_TYPE_CHAR) {
    info->kind = FileKind::kCharacterDevice;
    return DiskError::kNone;
  }
  if (type != FILE_TYPE_DISK) {
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return ErrorOfWin32(::GetLastError());
    info->kind = FileKind::kOther;
    return DiskError::kNone;
  }
  BY_HANDLE_FILE_INFORMATION facts;
  if (!::GetFileInformationByHandle(handle, &facts)) return ErrorOfWin32(::GetLastError());
  // A reparse point is seen only by a handle that did not follow it: a link, not a file.
  info->kind = (facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? FileKind::kOther
               : (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)   ? FileKind::kDirectory
                                                                       : FileKind::kRegular;
  info->links = facts.nNumberOfLinks;
  if (info->kind == FileKind::kRegular) info->ownedByProcess = OwnedByProcess(handle);
  info->size = (std::uint64_t{facts.nFileSizeHigh} << 32) | facts.nFileSizeLow;
  info->identity = {facts.dwVolumeSerialNumber, (std::uint64_t{facts.nFileIndexHigh} << 32) | facts.nFileIndexLow};
  // The read-only attribute is all Windows has of permission bits.
  info->permissions = (facts.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  const std::uint64_t ticks =
      (std::uint64_t{facts.ftLastWriteTime.dwHighDateTime} << 32) | facts.ftLastWriteTime.dwLowDateTime;
  info->modified = static_cast<std::int64_t>(ticks / 10'000'000) - 11'644'473'600LL;  // 1601 to 1970
  return DiskError::kNone;
}

class Win32Disk final : public Disk {
 public:
  // A shared file is shared for reading, writing and deleting (so a replacement can be
  // renamed over it); an exclusive one (ERROR.LOG) not at all, so another holder makes the
  // open wait its turn.
  DiskError Open(const std::string& path, Access access, Creation creation, const OpenOptions& options,
                 FileHandle* file) override {
    const DWORD wanted = access == Access::kRead    ? GENERIC_READ
                         : access == Access::kWrite ? GENERIC_WRITE
                                                    : GENERIC_READ | GENERIC_WRITE;
    const bool exclusive = options.sharing == Sharing::kExclusive;
    const DWORD share = exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (options.followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const DWORD disposition = creation == Creation::kExisting ? OPEN_EXISTING
                              : creation == Creation::kNew    ? CREATE_NEW
                                                              : OPEN_ALWAYS;
    const std::wstring wide = WidePath(path);
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int waited = 0;; waited += 10) {
      handle = ::CreateFileW(wide.c_str(), wanted, share, nullptr, disposition, flags, nullptr);
      if (handle != INVALID_HANDLE_VALUE) break;
      const DWORD error = ::GetLastError();
      // The log is held by one node at a time, for the moment of its record: the others take
      // their turn within the bounded wait of a lock instead of losing theirs.
      if (!exclusive || error != ERROR_SHARING_VIOLATION || waited >= kLockWaitMs) return RefinedError(wide, error);
      ::Sleep(10);
    }
    *file = reinterpret_cast<FileHandle>(handle);
    if (options.append) appending_.push_back(*file);
    return DiskError::kNone;
  }
  DiskError ReadAt(FileHandle file, void* buffer, std::size_t count, std::uint64_t offset, std::size_t* got) override {
    OVERLAPPED at = At(offset);
    DWORD n = 0;
    const DWORD want = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    if (!::ReadFile(Handle(file), buffer, want, &n, &at)) {
      const DWORD error = ::GetLastError();
      // The end of a file, or of a pipe whose writer is gone: nothing more to read.
      if (error != ERROR_HANDLE_EOF && error != ERROR_BROKEN_PIPE) return ErrorOfWin32(error);
      n = 0;
    }
    *got = n;
    return DiskError::kNone;
  }
  DiskError WriteAt(FileHandle file, const void* buffer, std::size_t count, std::uint64_t offset,
                    std::size_t* put) override {
    // Both halves all ones: to the end of the file, whatever the offset.
    OVERLAPPED at = IsAppending(file) ? At(~std::uint64_t{0}) : At(offset);
    DWORD n = 0;
    const DWORD want = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    if (!::WriteFile(Handle(file), buffer, want, &n, &at)) return ErrorOfWin32(::GetLastError());
    *put = n;
    return DiskError::kNone;
  }
  DiskError Truncate(FileHandle file, std::uint64_t length) override {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(length);
    if (!::SetFilePointerEx(Handle(file), position, nullptr, FILE_BEGIN) || !::SetEndOfFile(Handle(file))) {
      return ErrorOfWin32(::GetLastError());
    }
    return DiskError::kNone;
  }
  DiskError Info(FileHandle file, FileInfo* info) override { return Describe(Handle(file), info); }
  DiskError InfoOfPath(const std::string& path, FileInfo* info) override {
    const std::wstring wide = WidePath(path.empty() ? "." : path);
    // No access asked: any file opens this way, a directory too, whoever holds it.
    HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return RefinedError(wide, ::GetLastError());
    const DiskError error = Describe(handle, info);
    ::CloseHandle(handle);
    return error;
  }
  DiskError InfoOfName(const std::string& path, FileInfo* info) override {
    const std::wstring wide = WidePath(path.empty() ? "." : path);
    HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return RefinedError(wide, ::GetLastError());
    const DiskError error = Describe(handle, info);
    ::CloseHandle(handle);
    return error;
  }
  DiskError Sync(FileHandle file) override {
    if (::GetFileType(Handle(file)) != FILE_TYPE_DISK) return DiskError::kNone;
    return ::FlushFileBuffers(Handle(file)) ? DiskError::kNone : ErrorOfWin32(::GetLastError());
  }
  // NTFS journals a rename with the directory it changes: nothing more to sync.
  DiskError SyncDirectory(const std::string&) override { return DiskError::kNone; }
  DiskError Close(FileHandle file) override {
    std::erase(appending_, file);
    return ::CloseHandle(Handle(file)) ? DiskError::kNone : ErrorOfWin32(::GetLastError());
  }
  DiskError Remove(const std::string& path) override {
    const std::wstring wide = WidePath(path);
    return ::DeleteFileW(wide.c_str()) ? DiskError::kNone : RefinedError(wide, ::GetLastError());
  }
  // A reader that holds the old file open without delete sharing makes the replacement
  // fail: it is tried again within the bounded wait, then reported as kLocked, on which
  // the caller writes the old file in place instead.
  DiskError Rename(const std::string& from, const std::string& to) override {
    const std::wstring source = WidePath(from), target = WidePath(to);
    for (int waited = 0;; waited += 10) {
      if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return DiskError::kNone;
      const DWORD error = ::GetLastError();
      if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION) {
        return RefinedError(target, error);
      }
      // A read-only file or a directory in the way is refused for good, not held.
      const DWORD attributes = ::GetFileAttributesW(target.c_str());
      if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return DiskError::kAccessDenied;
      }
      if (waited >= kLockWaitMs) return DiskError::kLocked;
      ::Sleep(10);
    }
  }
  DiskError ReadLink(const std::string&, std::string*) override { return DiskError::kNotALink; }
  bool SeesSymbolicLinks() const override { return false; }
  // Opened for writing and closed at once: what an open would answer, sharing and all.
  DiskError CheckWritable(const std::string& path) override {
    FileHandle file = kNoFile;
    const DiskError error = Open(path, Access::kWrite, Creation::kExisting, {}, &file);
    if (error == DiskError::kNone) Close(file);
    return error;
  }
  // Handles never wait on their own here: there is nothing to change.
  DiskError MakeBlocking(FileHandle) override { return DiskError::kNone; }
  DiskError MakeDirectory(const std::string& path) override {
    const std::wstring wide = WidePath(path);
    return ::CreateDirectoryW(wide.c_str(), nullptr) ? DiskError::kNone : RefinedError(wide, ::GetLastError());
  }
  DiskError TakeAttributes(FileHandle file, const FileInfo& old) override {
    if ((old.permissions & 0222) != 0) return DiskError::kNone;
    FILE_BASIC_INFO basic;
    if (!::GetFileInformationByHandleEx(Handle(file), FileBasicInfo, &basic, sizeof basic)) {
      return ErrorOfWin32(::GetLastError());
    }
    basic.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    return ::SetFileInformationByHandle(Handle(file), FileBasicInfo, &basic, sizeof basic)
               ? DiskError::kNone
               : ErrorOfWin32(::GetLastError());
  }
  DiskError ListDirectory(const std::string& path, std::vector<std::string>* names) override {
    std::wstring pattern = WidePath(path.empty() ? "." : path);
    if (pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
    names->clear();
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      return error == ERROR_FILE_NOT_FOUND ? DiskError::kNone : RefinedError(pattern, error);
    }
    do {
      std::string name = NarrowName(entry.cFileName);
      if (name != "." && name != "..") names->push_back(std::move(name));
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return DiskError::kNone;
  }
  DiskError LockRange(FileHandle file, std::uint64_t start, std::uint64_t length, int timeoutMs) override {
    return PollLock(file, LOCKFILE_EXCLUSIVE_LOCK, start, length, timeoutMs);
  }
  DiskError LockShared(FileHandle file, int timeoutMs) override { return PollLock(file, 0, 0, 0, timeoutMs); }

 private:
  static DiskError PollLock(FileHandle file, DWORD kind, std::uint64_t start, std::uint64_t length, int timeoutMs) {
    if (length == 0 || length > kWindowsLockBase - 1 - start) length = kWindowsLockBase - 1 - start;
    for (int waited = 0;; waited += 10) {
      OVERLAPPED at = At(kWindowsLockBase + start);
      if (::LockFileEx(Handle(file), kind | LOCKFILE_FAIL_IMMEDIATELY, 0, static_cast<DWORD>(length),
                       static_cast<DWORD>(length >> 32), &at)) {
        return DiskError::kNone;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return ErrorOfWin32(error);
      if (waited >= timeoutMs) return DiskError::kLocked;
      ::Sleep(10);
    }
  }

  bool IsAppending(FileHandle file) const {
    for (FileHandle open : appending_) {
      if (open == file) return true;
    }
    return false;
  }

  std::vector<FileHandle> appending_;  // the handles opened with `append`
};

}  // namespace

std::unique_ptr<Disk> MakeSystemDisk() { return std::make_unique<Win32Disk>(); }

Disk& RealDisk() {
  static const std::unique_ptr<Disk> disk = MakeSystemDisk();
  return *disk;
}

}  // namespace kv
