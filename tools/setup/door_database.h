#pragma once
// KORVANEL.DAT as korvanel-setup uses it: opened in place as a run opens it, changed
// slot by slot under the same slot locks Korvanel takes, so a run on another node never
// sees a missing or half-replaced file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board_paths.h"
#include "doordb/database_format.h"
#include "files/tool_files.h"

namespace kv::setup {

enum class Access { kReadOnly, kReadWrite };

struct Header {
  std::string text;
  std::uint64_t doorCount = 0;
};

class DoorDatabase {
 public:
  // Opens an existing database; refuses a missing one or one shorter than the header slot.
  DoorDatabase(const BoardPaths& paths, Access access);
  ~DoorDatabase();
  DoorDatabase(const DoorDatabase&) = delete;
  DoorDatabase& operator=(const DoorDatabase&) = delete;

  const std::string& path() const { return path_; }
  std::uint64_t Length();
  // Slots the file reaches into, the last possibly cut short.
  std::int64_t SlotCount();

  // Takes the slot's write lock (held until Close) before anything reads it.
  void LockSlot(std::int64_t slot);
  // The same for every slot, those past the end of the file included.
  void LockAll();
  std::string ReadText(std::int64_t slot);
  void WriteText(std::int64_t slot, std::string_view text);
  // Raw bytes at an offset, zeros past the end of the file.
  std::string ReadBytes(std::uint64_t offset, std::size_t count);
  // Raw bytes written at an offset; the file cut to a length; what was written put on the
  // medium. For restore, which writes a whole database over this one.
  void WriteBytes(std::uint64_t offset, std::string_view bytes);
  void Truncate(std::uint64_t length);
  void Sync();

  // The header, refused when its count cannot be read or has digit bytes above 99.
  Header ReadHeader();

  // The record text of door `door`, refused unless 1 <= door < the header count and the
  // file reaches the door's slot.
  std::string ReadDoor(const Header& header, std::int64_t door);

  void Close();

 private:
  [[noreturn]] void Fail(int code, std::string_view doing);

  std::string path_;
  std::optional<ToolFile> file_;  // open from the constructor to Close
};

}  // namespace kv::setup
