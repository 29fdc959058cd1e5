#include "scratch_tree.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "problem.h"

namespace fs = std::filesystem;

namespace kv::support {
namespace {

std::atomic<unsigned> treeCounter{0};

// Lower case on Linux (/tmp), so the upper-cased paths Korvanel receives map back onto it;
// elsewhere the system's own temporary directory.
std::string BaseDirectory(ScratchTree::Medium medium) {
  std::error_code ignored;
  if (medium == ScratchTree::Medium::kMemory && fs::is_directory("/dev/shm", ignored)) return "/dev/shm";
  if (fs::is_directory("/tmp", ignored)) return "/tmp";
  return fs::temp_directory_path(ignored).generic_string();
}

void SetMode(const std::string& path, unsigned mode) {
  std::error_code ignored;
  fs::permissions(path, static_cast<fs::perms>(mode & 07777), ignored);
}

}  // namespace

ScratchTree::ScratchTree(Medium medium) {
  const std::string base = BaseDirectory(medium);
  static const unsigned seed = std::random_device()();
  std::error_code error;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned tag = (seed << 12) ^ (treeCounter++ * 2654435761u) ^ static_cast<unsigned>(std::time(nullptr)) ^
                   static_cast<unsigned>(attempt);
    char name[16];
    std::snprintf(name, sizeof name, "kvts-%08x", tag);
    const std::string candidate = base + "/" + name;
    // create_directory refuses a name already there: a fresh directory or the next name.
    if (fs::create_directory(candidate, error)) {
      SetMode(candidate, 0755);  // whatever the umask: the runs as nobody look in
      root_ = candidate;
      return;
    }
    if (error) break;
  }
  ReportProblem("cannot create a scratch directory under " + base + ": " + error.message());
}

ScratchTree::~ScratchTree() {
  if (root_.empty()) return;
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void ScratchTree::MakeDir(const std::string& relative, unsigned mode) const {
  std::error_code error;
  fs::create_directories(Path(relative), error);
  if (error) ReportProblem("cannot make directory " + Path(relative) + ": " + error.message());
  SetMode(Path(relative), mode);
}

void ScratchTree::Write(const std::string& relative, std::string_view content, unsigned mode) const {
  WriteFile(Path(relative), content);
  SetMode(Path(relative), mode);
}

Bytes ScratchTree::Read(const std::string& relative) const {
  if (!Exists(relative)) {
    ReportProblem("expected file is missing: " + relative);
    return {};
  }
  return ReadFile(Path(relative));
}

Bytes ScratchTree::ReadIfAny(const std::string& relative) const {
  std::error_code ignored;
  if (!fs::is_regular_file(Path(relative), ignored)) return {};
  return ReadFile(Path(relative));
}

bool ScratchTree::Exists(const std::string& relative) const {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(Path(relative), ignored));
}

void ScratchTree::Remove(const std::string& relative) const {
  std::error_code ignored;
  fs::remove(Path(relative), ignored);
}

void ScratchTree::Chmod(const std::string& relative, unsigned mode) const { SetMode(Path(relative), mode); }

std::vector<std::string> ScratchTree::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    // Named lexically: fs::relative would name a symbolic link by its target.
    std::string name = entry.path().lexically_relative(root_).generic_string();
    if (entry.is_directory() && !entry.is_symlink()) name += "/";
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::pair<std::string, Bytes>> ScratchTree::Snapshot() const {
  std::vector<std::pair<std::string, Bytes>> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    std::string name = entry.path().lexically_relative(root_).generic_string();
    if (entry.is_symlink()) {
      // A link is itself, not a second copy of what it leads to (which would hide changes).
      entries.emplace_back(name + " -> " + fs::read_symlink(entry.path()).generic_string(), Bytes());
    } else if (entry.is_directory()) {
      entries.emplace_back(name + "/", Bytes());
    } else if (entry.is_regular_file()) {
      entries.emplace_back(name, ReadFile(entry.path().string()));
    } else {
      entries.emplace_back(name + "@", Bytes());  // a FIFO, socket or dangling link: never read
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    ReportProblem("cannot write fixture " + path);
    return;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) ReportProblem("short write to fixture " + path);
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

void SetLastChange(const std::string& path, std::time_t when) {
  std::error_code error;
  fs::last_write_time(path, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when)), error);
  if (error) ReportProblem("cannot set the time of " + path);
}

}  // namespace kv::support
