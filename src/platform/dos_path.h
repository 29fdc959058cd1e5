#pragma once
// Boards hand Korvanel DOS-style paths in capitals ("C:\KV\KORVANEL.DAT").
// This maps them onto the Linux file system.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/disk.h"

namespace kv {

// Both "\" and "/" separate components. A leading drive ("C:") is dropped: the rest is
// taken from the root when a separator follows it, from the current directory otherwise.
// Each component that exists is found case-insensitively (the exact name first, then the
// first ASCII case-insensitive match in byte order); one that does not exist keeps its
// spelling, so a new file is created with the name as written. Blanks and dots that end
// the path are dropped, as DOS and Windows drop them ("DOORS.MNU. " is DOORS.MNU).
std::string MapDosPath(Disk& disk, std::string_view dosPath);

// The same mapping for a whole run. A path spelled as on disk costs one stat, and a path
// mapped before nothing. Otherwise each directory is listed at most once a run, and each
// directory found is remembered, so the program directory is looked up once and not again
// for every file in it. A file that the run itself creates later gets the name it was
// mapped to, so what is remembered stays right for the run's own files.
class PathMapper {
 public:
  explicit PathMapper(Disk& disk) : disk_(disk) {}
  std::string Map(std::string_view dosPath);
  // The host form of the path as written, with no lookup at all: what a file spelled as on
  // disk is found by, for a caller that tries it before it pays for Map.
  static std::string AsWritten(std::string_view dosPath);

 private:
  struct Listing {
    bool readable = false;  // a directory that cannot be listed keeps every name as written
    std::vector<std::string> names;
  };
  // The name `component` has in host directory `directory`; false when it has none there.
  bool Find(const std::string& directory, const std::string& component, std::string* name);

  Disk& disk_;
  std::unordered_map<std::string, std::string> directories_;  // as written -> as on disk
  std::unordered_map<std::string, Listing> listings_;         // by host directory
};

// A DOS path without its leading drive, a letter and a colon ("C:DOORS.MNU" gives "DOORS.MNU"):
// the one drive rule of Korvanel and its tools.
inline std::string_view WithoutDrive(std::string_view dosPath) {
  const bool drive = dosPath.size() >= 2 && dosPath[1] == ':' &&
                     ((dosPath[0] >= 'A' && dosPath[0] <= 'Z') || (dosPath[0] >= 'a' && dosPath[0] <= 'z'));
  return drive ? dosPath.substr(2) : dosPath;
}

// The directory part of a mapped path ("" for the current directory).
std::string ParentOf(const std::string& hostPath);
// The last component of a mapped path, the file's own name.
std::string NameOf(const std::string& hostPath);

}  // namespace kv
