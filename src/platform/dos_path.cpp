#include "platform/dos_path.h"

#include <algorithm>
#include <vector>

namespace kv {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// The real name of `component` inside `directory`, or the component as written.
std::string FindComponent(Disk& disk, const std::string& directory, const std::string& component) {
  if (component == "." || component == "..") return component;
  struct stat info;
  if (disk.StatPath(Join(directory, component), &info) == 0) return component;
  std::vector<std::string> names;
  if (disk.ListDirectory(directory, &names) != 0) return component;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (SameIgnoringCase(name, component)) return name;
  }
  return component;
}

}  // namespace

std::string MapDosPath(Disk& disk, std::string_view dosPath) {
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    rest.remove_prefix(2);
  }
  std::string mapped = (!rest.empty() && IsSeparator(rest[0])) ? "/" : "";
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end > start) {
      std::string component(rest.substr(start, end - start));
      mapped = Join(mapped, FindComponent(disk, mapped, component));
    }
    start = end + 1;
  }
  return mapped;
}

std::string PathMapper::Map(std::string_view dosPath) {
  const std::size_t split = dosPath.find_last_of("\\/");
  if (split == std::string_view::npos) return MapDosPath(disk_, dosPath);
  const std::string directory(dosPath.substr(0, split + 1));  // "C:\" keeps its root
  auto found = directories_.find(directory);
  if (found == directories_.end()) {
    std::string mapped = MapDosPath(disk_, directory);
    struct stat info;
    if (disk_.StatPath(mapped.empty() ? "." : mapped, &info) != 0 || !S_ISDIR(info.st_mode)) {
      return MapDosPath(disk_, dosPath);  // not there (yet): nothing to remember
    }
    found = directories_.emplace(directory, std::move(mapped)).first;
  }
  const std::string name(dosPath.substr(split + 1));
  const std::string& mappedDirectory = found->second;
  if (name.empty()) return mappedDirectory;
  return Join(mappedDirectory, FindComponent(disk_, mappedDirectory, name));
}

std::string ParentOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

}  // namespace kv
