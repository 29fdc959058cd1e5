#pragma once
// A scratch directory for one test (or one fuzz process), and the file helpers around it.

#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes.h"

namespace kv::support {

// A fresh directory /tmp/kvts-xxxxxxxx (or the same in /dev/shm), removed with everything in
// it on destruction. Its name is all lower case, so the upper-cased paths Korvanel receives
// map back onto it.
class ScratchTree {
 public:
  enum class Medium { kDisk, kMemory };  // kMemory: /dev/shm when there, for the fuzz targets

  explicit ScratchTree(Medium medium = Medium::kDisk);
  ~ScratchTree();
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  const std::string& Root() const { return root_; }
  const std::string& path() const { return root_; }
  std::string Path(std::string_view relative) const { return root_ + "/" + std::string(relative); }
  std::string operator/(std::string_view relative) const { return Path(relative); }

  void MakeDir(const std::string& relative, unsigned mode = 0755) const;
  void Write(const std::string& relative, std::string_view content, unsigned mode = 0644) const;
  Bytes Read(const std::string& relative) const;       // a missing file is a problem
  Bytes ReadIfAny(const std::string& relative) const;  // empty when missing or not a regular file
  bool Exists(const std::string& relative) const;      // also a dangling link
  void Remove(const std::string& relative) const;
  void Chmod(const std::string& relative, unsigned mode) const;
  // Every entry below the root (directories with a trailing "/"), sorted.
  std::vector<std::string> Listing() const;
  // Every entry with its content (directories end in "/", special files in "@", a symbolic
  // link is "name -> target" and not followed), sorted by path, for "nothing else changed".
  std::vector<std::pair<std::string, Bytes>> Snapshot() const;

 private:
  std::string root_;
};

// Whole files by absolute path. ReadFile gives empty bytes for a file it cannot read.
Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);  // follows links
// Sets the file's modification (and access) time.
void SetLastChange(const std::string& path, std::time_t when);

}  // namespace kv::support
