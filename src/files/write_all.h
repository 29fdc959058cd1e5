#pragma once
// The one write loop: every byte of a text at an offset, for the channels, a replacement's
// copy over its target and the tools' whole files alike.

#include <cstdint>
#include <string_view>

#include "platform/disk.h"

namespace kv {

// Writes all of `bytes` at `offset`, a write that moves nothing being a full disk. On a
// failure `*written` (when given) says how many bytes reached the file.
inline DiskError WriteAll(Disk& disk, FileHandle file, std::string_view bytes, std::uint64_t offset,
                          std::size_t* written = nullptr) {
  DiskError error = DiskError::kNone;
  std::size_t done = 0;
  while (error == DiskError::kNone && done < bytes.size()) {
    std::size_t put = 0;
    error = disk.WriteAt(file, bytes.data() + done, bytes.size() - done, offset + done, &put);
    if (error == DiskError::kNone && put == 0) error = DiskError::kDiskFull;
    done += put;
  }
  if (written != nullptr) *written = done;
  return error;
}

}  // namespace kv
