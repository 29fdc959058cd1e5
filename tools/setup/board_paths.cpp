#include "board_paths.h"

#include <sys/stat.h>

#include "platform/disk.h"
#include "platform/dos_path.h"

namespace kv::setup {
namespace {

std::string Join(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  return path;
}

bool Stat(std::string_view path, struct stat* info) {
  return RealDisk().StatPath(HostPathOf(path), info) == 0;
}

}  // namespace

BoardPaths PathsOf(std::string_view directory) {
  return {std::string(directory), Join(directory, "KORVANEL.DAT"), Join(directory, "KORVANEL.CFG")};
}

std::string HostPathOf(std::string_view path) { return MapDosPath(RealDisk(), path); }

bool Exists(std::string_view path) {
  struct stat info;
  return Stat(path, &info);
}

bool IsDirectory(std::string_view path) {
  struct stat info;
  return Stat(path, &info) && S_ISDIR(info.st_mode);
}

}  // namespace kv::setup
