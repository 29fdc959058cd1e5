#include "view/file_io.h"

#include "platform/disk.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace kv::view {

FileResult ReadWholeFile(const std::string& path) {
  FileResult result;
  DiskError error = kv::ReadWholeFile(path, &result.bytes);
  // The name as written first, then looked up letter case aside, as the other programs do.
  if (error == DiskError::kNotFound) {
    const std::string found = MapDosPath(RealDisk(), path);
    if (found != path) error = kv::ReadWholeFile(found, &result.bytes);
  }
  if (error != DiskError::kNone) result.error = std::string(DescribeDiskError(error));
  return result;
}

std::optional<std::string> WriteWholeFile(const std::string& path, const std::string& bytes) {
  const DiskError error = kv::WriteWholeFile(path, bytes);
  if (error != DiskError::kNone) return std::string(DescribeDiskError(error));
  return std::nullopt;
}

}  // namespace kv::view
