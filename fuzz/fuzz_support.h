#pragma once
// What the fuzz targets share: a check that stops the run loudly, one scratch directory per
// process with a file in it that each input is written to, and a console sink that throws
// everything away (the last two from the test support).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/scratch_tree.h"
#include "support/sinks.h"

namespace kvfuzz {

// Stops the run loudly: libFuzzer records the input that got here as a crash.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

#define KVFUZZ_CHECK(condition)                     \
  do {                                              \
    if (!(condition)) ::kvfuzz::Broken(#condition); \
  } while (0)

// A scratch directory made once per process (in RAM when /dev/shm is there) and removed
// at exit. Its name is lower case, so the paths handed to the channels map back onto it.
inline const kv::support::ScratchTree& Scratch() {
  static const kv::support::ScratchTree tree(kv::support::ScratchTree::Medium::kMemory);
  return tree;
}

inline const std::string& ScratchDirectory() { return Scratch().Root(); }

inline std::string ScratchPath(std::string_view name) { return Scratch().Path(name); }

// Replaces the file's content with `bytes`.
inline void WriteScratchFile(const std::string& path, std::string_view bytes) { kv::support::WriteFile(path, bytes); }

using kv::support::DiscardingSink;

}  // namespace kvfuzz
