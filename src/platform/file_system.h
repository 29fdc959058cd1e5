#pragma once
// Host paths by meaning (the current directory, a path made absolute or joined) and the
// system's words for a DiskError: for the tools, so no code above src/platform speaks to the
// system itself. Their files they reach through files/tool_files.h.

#include <string>
#include <string_view>

#include "platform/disk.h"

namespace kv {

// The whole of a file (a pipe too), or what went wrong.
DiskError ReadWholeFile(Disk& disk, const std::string& hostPath, std::string* bytes);

// The current directory; "." when it cannot be told.
std::string CurrentDirectory();
// A host path taken from the current directory (as given when that cannot be told).
std::string AbsolutePath(const std::string& hostPath);
// The same, tidied for comparing spellings: "." and ".." resolved, no separator at the end.
std::string TidyAbsolutePath(const std::string& hostPath);
// `base` and a relative `path` joined by this system's separator (none added after one).
std::string JoinHostPath(const std::string& base, std::string_view path);

// A short English text for a message: "No such file or directory".
std::string_view DescribeDiskError(DiskError error);

}  // namespace kv
