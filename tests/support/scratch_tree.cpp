#include "scratch_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "problem.h"

namespace fs = std::filesystem;

namespace kv::support {
namespace {

std::atomic<unsigned> treeCounter{0};

std::string BaseDirectory(ScratchTree::Medium medium) {
  std::error_code ignored;
  if (medium == ScratchTree::Medium::kMemory && fs::is_directory("/dev/shm", ignored)) return "/dev/shm";
  return "/tmp";
}

}  // namespace

ScratchTree::ScratchTree(Medium medium) {
  const std::string base = BaseDirectory(medium);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned tag = (static_cast<unsigned>(::getpid()) << 12) ^ (treeCounter++ * 2654435761u) ^
                   static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(attempt);
    char name[16];
    std::snprintf(name, sizeof name, "kvts-%08x", tag);
    const std::string candidate = base + "/" + name;
    if (::mkdir(candidate.c_str(), 0755) == 0) {
      ::chmod(candidate.c_str(), 0755);  // whatever the umask: the runs as nobody look in
      root_ = candidate;
      return;
    }
    if (errno != EEXIST) break;
  }
  ReportProblem("cannot create a scratch directory under " + base + ": " + std::strerror(errno));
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
  ::chmod(Path(relative).c_str(), static_cast<mode_t>(mode));
}

void ScratchTree::Write(const std::string& relative, std::string_view content, unsigned mode) const {
  WriteFile(Path(relative), content);
  ::chmod(Path(relative).c_str(), static_cast<mode_t>(mode));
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
  struct stat info;
  return ::lstat(Path(relative).c_str(), &info) == 0;
}

void ScratchTree::Remove(const std::string& relative) const { ::unlink(Path(relative).c_str()); }

void ScratchTree::Chmod(const std::string& relative, unsigned mode) const {
  ::chmod(Path(relative).c_str(), static_cast<mode_t>(mode));
}

std::vector<std::string> ScratchTree::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    std::string name = fs::relative(entry.path(), root_).string();
    if (entry.is_directory()) name += "/";
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::pair<std::string, Bytes>> ScratchTree::Snapshot() const {
  std::vector<std::pair<std::string, Bytes>> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    std::string name = fs::relative(entry.path(), root_).string();
    if (entry.is_directory()) {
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
  // Plain system calls: the fuzz targets write every input through here.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    ReportProblem("cannot write fixture " + path + ": " + std::strerror(errno));
    return;
  }
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) {
      ReportProblem("short write to fixture " + path);
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

void SetLastChange(const std::string& path, std::time_t when) {
  const struct timeval times[2] = {{when, 0}, {when, 0}};
  if (::utimes(path.c_str(), times) != 0) ReportProblem("cannot set the time of " + path);
}

}  // namespace kv::support
