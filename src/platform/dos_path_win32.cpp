// DOS paths are native on Windows: drive letters are real, and the file system itself
// finds a name whatever its case. Mapping only makes one separator of both, and of runs.
#include "platform/dos_path.h"

namespace kv {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Native(std::string_view dosPath) {
  std::string path;
  path.reserve(dosPath.size());
  for (std::size_t i = 0; i < dosPath.size(); ++i) {
    if (!IsSeparator(dosPath[i])) {
      path += dosPath[i];
    } else if (path.empty() || path.back() != '\\' || (i == 1 && path == "\\")) {
      path += '\\';  // a leading "\\" stays two: a network share
    }
  }
  return path;
}

}  // namespace

std::string MapDosPath(Disk&, std::string_view dosPath) { return Native(dosPath); }

std::string PathMapper::Map(std::string_view dosPath) { return Native(dosPath); }

// The file system finds names letter case aside by itself: as written is as mapped.
std::string PathMapper::AsWritten(std::string_view dosPath) { return Native(dosPath); }

std::string ParentOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of("\\/");
  const bool drive = hostPath.size() >= 2 && hostPath[1] == ':';
  if (slash == std::string::npos) return drive ? hostPath.substr(0, 2) : "";
  // The root of a drive, or of the current drive, keeps its separator.
  if (slash == 0 || (drive && slash == 2)) return hostPath.substr(0, slash + 1);
  return hostPath.substr(0, slash);
}

std::string NameOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of("\\/");
  if (slash != std::string::npos) return hostPath.substr(slash + 1);
  return hostPath.size() >= 2 && hostPath[1] == ':' ? hostPath.substr(2) : hostPath;
}

}  // namespace kv
