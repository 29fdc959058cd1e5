#pragma once
// Whole-file reads and writes with the system's own words for what went wrong.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/disk.h"

namespace kv::view {

// The most of a menu file korvanel-view reads: a menu of 9,999 doors is under 2 MB.
inline constexpr std::uint64_t kMaxMenuBytes = 16 << 20;

struct FileResult {
  std::string bytes;              // what was read (reads only)
  std::string error;              // empty on success, else the reason, such as "No such file or directory"
  std::string path;               // the name the file was found under
  std::uint32_t permissions = 0;  // the file's permission bits (reads only)
};

// Reads the file; a name that does not exist as written is looked up the way Korvanel and
// korvanel-setup look names up (letter case aside, "\" as a separator), so "doors.mnu"
// finds the DOORS.MNU that Korvanel wrote. Only a regular file of at most kMaxMenuBytes is
// read: a FIFO or a device is refused unread, and so is a larger file.
FileResult ReadWholeFile(Disk& disk, const std::string& path);

// Puts a file of `bytes` in the place of the file named, whole: written beside it, then
// renamed over it, so a failure leaves the old file as it was. The reason of a failure, or
// nullopt. The new file is readable by no one the file `from` (its permission bits) keeps out.
std::optional<std::string> ReplaceWholeFile(Disk& disk, const std::string& path, const std::string& bytes,
                                            std::uint32_t from);

}  // namespace kv::view
