#pragma once
// The run's open files, each under a fixed channel number, with the open rules,
// fallbacks and error codes of a DOS-era program on top of the Linux file system.
//
// Calling sequence
// ----------------
// - One Channels per run, made by main on the Disk it made, and handed to every step.
// - Which channel: 1 (kRecordChannel) for the file a step reads or updates and then closes
//   (the configuration, the caller file, the database); 2 (kMenuChannel) for the menu, opened
//   with kReplace; 3 (kLogChannel) for ERROR.LOG, opened with kAppend by the failure route.
//   A channel holds one file at a time: Open on an open channel is a failure (code 55).
// - Open, then read or write, then Close: the step that opened a file closes it. Close
//   writes pending output; for kReplace it commits (the new file synced and put in place of
//   the old one). Locks taken with Lock are held until Close.
// - Every failure throws Failure with its code and leaves the files open: CurrentPath() names
//   the file it is about, and the failure route writes ERROR.LOG and then calls CloseAll, the
//   last step of every end. CloseAll writes what is pending and closes every channel; a
//   replacement not yet closed is rolled back, so the old file stays whole. The destructor
//   only closes, writing nothing.
// - A tool makes a Channels of its own for the run's steps it runs (the configuration read,
//   the menu pass) and for KORVANEL.DAT, whose slots it locks as a run does; its other files
//   go through files/tool_files.h.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/dos_path.h"
#include "platform/lock_rules.h"
#include "files/read_ahead.h"
#include "files/replacement.h"

namespace kv {

// kReplace writes a new file whole: into "<name>.KVTMP" beside it, put in its place by Close.
enum class OpenMode { kRead, kWrite, kRandom, kAppend, kReplace };

// What to do when the file to open for record access or appending does not exist: make it,
// fail, or leave it missing (no failure; the channel stays closed).
enum class Missing { kCreate, kFail, kLeave };

inline constexpr int kRecordChannel = 1;  // configuration, caller file, database
inline constexpr int kMenuChannel = 2;
inline constexpr int kLogChannel = 3;
// The one rule of channel numbers.
constexpr bool IsChannel(int channel) { return channel >= kRecordChannel && channel <= kLogChannel; }

class Channels {
 public:
  explicit Channels(Disk& disk) : disk_(disk), paths_(disk) {}
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;
  ~Channels();  // closes what is left without flushing; the run calls CloseAll first

  // Opens dosPath (mapped onto Linux) on `channel`. kWrite does not empty the file:
  // call Truncate once anything that must come first (a lock) is done. Only regular
  // files are opened, and for writing or appending character devices too; a FIFO or
  // socket is refused rather than waited on.
  //
  // kReplace takes the lock that serialises writers of that file (a write lock on the
  // whole temporary file, waiting at most kLockWaitMs, then code 70), and refuses with
  // code 55 a path that names any file this run has opened or protected, whether that file
  // exists yet or not. Writes go to the temporary file (see Replacement); Close makes it
  // durable and renames it over the old file (keeping its permission bits and owner),
  // CloseAll and a failure remove it, so the old file stays whole. A device is written in
  // place, and so is a file whose directory takes no new file (WrittenInPlace tells).
  void Open(int channel, std::string_view dosPath, OpenMode mode, Missing missing = Missing::kCreate);
  bool IsOpen(int channel) const;
  // The host path a DOS path is mapped to, as Open maps it; what is looked up is remembered
  // for the run's opens.
  std::string HostPathOf(std::string_view dosPath) { return paths_.Map(dosPath); }
  // The DOS path of the last file the run opened (or tried to): the file a failure is about.
  const std::string& CurrentPath() const { return currentPath_; }
  // The DOS path of the last replacement written in place, because its directory took no
  // temporary file or the file could not be renamed over ("" when none was).
  const std::string& WrittenInPlace() const { return writtenInPlace_; }
  // A file kReplace must never overwrite, though the run does not hold it open now. It is
  // looked up only when a replacement could be it (a name alike, or a file with more names
  // than one), so the common run pays nothing for it.
  void Protect(std::string_view dosPath) { protected_.emplace_back(dosPath); }
  // The board's own spelling of a path the run knows in capitals (a field of the command
  // tail): every path that is `shown` or starts with it and a separator is looked up as
  // `spelled` first, and only then letter case aside, so where two names differ only in
  // case the board's wins. What the run shows and logs stays `shown`.
  void SpellAs(std::string_view shown, std::string_view spelled);
  // Told true when the run starts holding a lock and false when it holds none again.
  void SetLockObserver(std::function<void(bool)> observer) { lockObserver_ = std::move(observer); }

  // Record access: bytes past the end of the file read as zeros. Reads are served from
  // a read-ahead block when one is set: `readAhead` bytes or the rest of the file, larger
  // for a reader that goes on through the file.
  void ReadAt(int channel, std::uint64_t offset, char* buffer, std::size_t count);
  // The `count` bytes at `offset` where the read-ahead block already holds them (valid until
  // the next call on the channel), else nullptr: ReadAt without a copy, for the menu pass.
  const char* Peek(int channel, std::uint64_t offset, std::size_t count);
  void WriteAt(int channel, std::uint64_t offset, std::string_view bytes);
  std::uint64_t Length(int channel);
  void SetReadAhead(int channel, std::size_t bytes);
  void Truncate(int channel, std::uint64_t length);
  // An advisory write lock on a byte range (length 0: to the end), held until the file is
  // closed; code 70 when another process holds it longer than timeoutMs. A file opened
  // for reading only takes none: it can write nothing a lock would protect.
  void Lock(int channel, std::uint64_t start, std::uint64_t length, int timeoutMs = kLockWaitMs);

  // Sequential reading (kRead): the next byte, or -1 at the end of the file.
  int ReadByte(int channel);

  // Sequential writing (kWrite, kAppend) through a buffer of `bufferBytes`. An append that
  // fails part way (a full disk) is cut back off the file: a record is whole or absent.
  void Write(int channel, std::string_view bytes);
  // Pending output written and, for a regular file, on the medium: a power cut after this
  // loses none of it.
  void Sync(int channel);
  void SetWriteBuffer(int channel, std::size_t bufferBytes);

  // Writes pending output and closes (for kReplace: puts the new file in place); a failed
  // flush closes the file and throws.
  void Close(int channel);
  // The last step of every end: every channel closed, pending output written; a
  // replacement not yet closed is abandoned. Returns the code of the first failure, or 0.
  int CloseAll();

 private:
  struct File {
    FileHandle fd = kNoFile;
    OpenMode mode = OpenMode::kRead;
    bool writable = false;
    bool writeProtected = false;  // opened for reading only because the disk refused writing
    bool regular = true;          // devices such as /dev/null take no lock and cannot be emptied
    bool locked = false;
    FileIdentity identity;
    Replacement replacement;  // kReplace written aside: put in place by Close
    std::string dosPath;      // kReplace: the file replaced, as the configuration names it
    std::size_t readAhead = 0;
    ReadAheadBlock block;
    std::uint64_t length = 0;  // as last seen, to size large blocks by
    bool lengthKnown = false;
    std::uint64_t readPosition = 0;
    // pending sequential output
    std::size_t bufferBytes = 4096;
    std::string pending;
    std::uint64_t writePosition = 0;
  };

  File& Get(int channel);
  DiskError OpenWithFallbacks(const std::string& hostPath, OpenMode mode, Missing missing, File& file);
  DiskError OpenOrCreate(const std::string& hostPath, Access access, const OpenOptions& options, Missing missing,
                         FileHandle* fd);
  void OpenReplacement(int channel, std::string_view dosPath);
  void OpenInPlace(int channel, std::string_view dosPath, const std::string& target, File& file);
  void NoteLock(File& file);
  void Remember(const FileIdentity& identity);
  bool IsRunFile(const FileIdentity& identity) const;
  bool IsProtected(const std::string& target, const FileInfo* info);
  std::string ResolveLinks(const std::string& hostPath);
  std::string Spelled(std::string_view dosPath) const;
  [[noreturn]] void FailNotWritable(const File& file) const;
  bool DirectoryMissing(const std::string& hostPath);
  static bool Usable(FileKind kind, OpenMode mode);
  static void RefuseUnusable(FileKind kind, OpenMode mode, Missing missing);
  void CheckNotHeld(const FileIdentity& identity, OpenMode mode, int except) const;
  void Flush(File& file);
  void WriteOut(File& file, std::string_view bytes);  // at the sequential write position
  void WriteFully(File& file, std::string_view bytes, std::uint64_t offset);
  std::size_t ReadFully(File& file, char* into, std::size_t want, std::uint64_t at);
  void LoadBlock(File& file, std::uint64_t offset, std::size_t want, std::size_t need);
  void Discard(File& file);

  Disk& disk_;
  PathMapper paths_;
  std::array<File, 4> files_{};
  std::vector<FileIdentity> runFiles_;                          // every file opened in this run
  std::vector<std::string> protected_;                          // DOS paths of files never to be replaced
  std::vector<std::pair<std::string, std::string>> spellings_;  // shown, spelled
  std::string currentPath_;
  std::string writtenInPlace_;
  int locksHeld_ = 0;
  std::function<void(bool)> lockObserver_;
};

// Inline: the menu pass calls it once a door. A channel that is not open gives nullptr
// here and its failure in ReadAt.
inline const char* Channels::Peek(int channel, std::uint64_t offset, std::size_t count) {
  if (!IsChannel(channel) || files_[channel].fd == kNoFile) return nullptr;
  return files_[channel].block.Find(offset, count);
}

}  // namespace kv
