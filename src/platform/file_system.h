#pragma once
// What the companion tools ask of the file system, by meaning, so that no code outside
// src/platform speaks to the system itself. The run uses Channels instead.

#include <optional>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace kv {

// Facts about the file a host path names (links followed); nullopt when there is none.
std::optional<FileInfo> InfoOf(const std::string& hostPath);
bool IsDirectoryPath(const std::string& hostPath);
// Whether two host paths name one file, whatever their spelling or links.
bool SameFile(const std::string& a, const std::string& b);

// The whole of a file (a pipe too), or what went wrong.
DiskError ReadWholeFile(const std::string& hostPath, std::string* bytes);
// Makes or empties the file and writes `bytes` into it.
DiskError WriteWholeFile(const std::string& hostPath, std::string_view bytes);

// A short English text for a message: "No such file or directory".
std::string_view DescribeDiskError(DiskError error);

}  // namespace kv
