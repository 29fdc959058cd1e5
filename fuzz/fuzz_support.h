#pragma once
// What the fuzz targets share: one scratch directory per process, a file in it that each
// input is written to, and a console sink that throws everything away.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace kvfuzz {

// Stops the run loudly: libFuzzer records the input that got here as a crash.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

#define KVFUZZ_CHECK(condition)                        \
  do {                                                 \
    if (!(condition)) ::kvfuzz::Broken(#condition);    \
  } while (0)

// A scratch directory made once per process (in RAM when /dev/shm is there) and removed
// at exit. Its name is lower case, so the paths handed to the channels map back onto it.
inline const std::string& ScratchDirectory() {
  // Never destroyed: the exit handler that removes the directory still needs its name.
  static const std::string* const path = [] {
    std::error_code ignored;
    std::string base = std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : "/tmp";
    auto* made = new std::string(base + "/kvfuzz-XXXXXX");
    if (::mkdtemp(made->data()) == nullptr) Broken("cannot make a scratch directory");
    return made;
  }();
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*path, ignored);
    });
    return true;
  }();
  (void)removedAtExit;
  return *path;
}

inline std::string ScratchPath(std::string_view name) { return ScratchDirectory() + "/" + std::string(name); }

// Replaces the file's content with `bytes`.
inline void WriteScratchFile(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Broken("cannot write a scratch file");
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) Broken("short write to a scratch file");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

class DiscardingSink final : public kv::ByteSink {
 public:
  void Put(std::string_view) override {}
};

}  // namespace kvfuzz
