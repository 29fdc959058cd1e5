#include "view/file_io.h"

#include "platform/disk.h"
#include "platform/dos_path.h"
#include "files/tool_files.h"
#include "platform/file_system.h"

namespace kv::view {
namespace {

std::string ReasonOf(const RegularFileRead& read) {
  using Refusal = RegularFileRead::Refusal;
  if (read.refusal == Refusal::kNotRegular) {
    return std::string("not a regular file but ") +
           (read.kind == FileKind::kCharacterDevice ? "a device" : "a FIFO, socket or other special file") +
           ": korvanel-view shows a menu file";
  }
  if (read.refusal == Refusal::kTooLarge) {
    return std::to_string(read.size) +
           " bytes, more than a menu file holds (one of 9,999 doors is under 2 MB): " + "korvanel-view reads at most " +
           std::to_string(kMaxMenuBytes >> 20) + " MiB";
  }
  return std::string(DescribeDiskError(read.error));
}

}  // namespace

FileResult ReadWholeFile(Disk& disk, const std::string& path) {
  FileResult result;
  result.path = path;
  RegularFileRead read = ReadRegularFile(disk, path, kMaxMenuBytes);
  // The name as written first, then looked up letter case aside, as the other programs do.
  if (read.error == DiskError::kNotFound) {
    const std::string found = MapDosPath(disk, path);
    if (found != path) {
      read = ReadRegularFile(disk, found, kMaxMenuBytes);
      result.path = found;
    }
  }
  if (read.ok()) {
    result.bytes = std::move(read.bytes);
    result.permissions = read.permissions;
  } else {
    result.error = ReasonOf(read);
  }
  return result;
}

std::optional<std::string> ReplaceWholeFile(Disk& disk, const std::string& path, const std::string& bytes,
                                            std::uint32_t from) {
  // Its owner may always write it again.
  const DiskError error = kv::ReplaceWholeFile(disk, path, bytes, from | 0200);
  if (error != DiskError::kNone) return std::string(DescribeDiskError(error));
  return std::nullopt;
}

}  // namespace kv::view
