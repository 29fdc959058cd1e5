#pragma once
// Boards hand Korvanel DOS-style paths in capitals ("C:\KV\KORVANEL.DAT").
// This maps them onto the Linux file system.

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/disk.h"

namespace kv {

// Both "\" and "/" separate components. A leading drive ("C:") is dropped: the rest is
// taken from the root when a separator follows it, from the current directory otherwise.
// Each component that exists is found case-insensitively (the exact name first, then the
// first ASCII case-insensitive match in byte order); one that does not exist keeps its
// spelling, so a new file is created with the name as written.
std::string MapDosPath(Disk& disk, std::string_view dosPath);

// The same mapping, remembering each directory it found for the rest of the run, so the
// program directory is looked up once and not again for every file in it.
class PathMapper {
 public:
  explicit PathMapper(Disk& disk) : disk_(disk) {}
  std::string Map(std::string_view dosPath);

 private:
  Disk& disk_;
  std::unordered_map<std::string, std::string> directories_;
};

// The directory part of a mapped path ("" for the current directory).
std::string ParentOf(const std::string& hostPath);

}  // namespace kv
