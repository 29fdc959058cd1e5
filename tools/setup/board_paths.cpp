#include "board_paths.h"

#include <filesystem>
#include <system_error>

#include "platform/disk.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace kv::setup {
namespace {

std::string Join(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  return path;
}

}  // namespace

BoardPaths PathsOf(std::string_view directory) {
  return {std::string(directory), Join(directory, "KORVANEL.DAT"), Join(directory, "KORVANEL.CFG"),
          Join(directory, "ERROR.LOG")};
}

std::string HostPathOf(std::string_view path) { return MapDosPath(RealDisk(), path); }

bool Exists(std::string_view path) { return InfoOf(HostPathOf(path)).has_value(); }

bool IsDirectory(std::string_view path) { return IsDirectoryPath(HostPathOf(path)); }

std::optional<std::string> ProgramDirectoryProblem(std::string_view directory) {
  std::error_code error;
  std::string absolute = std::filesystem::absolute(std::string(directory), error).string();
  if (error) absolute = directory;
  const std::string subject =
      "the program directory" + (absolute == directory ? std::string() : ", " + absolute + " from here,");
  if (absolute.find(' ') != std::string::npos) {
    return subject +
           " holds a blank: the board hands Korvanel one command line, cut at its blanks, so this directory "
           "can never reach it and every run would end with exit status 255 (choose one without blanks)";
  }
  if (absolute.find('\r') != std::string::npos) {
    return subject + " holds a carriage return, where Korvanel's command line ends: it can never reach Korvanel";
  }
  return std::nullopt;
}

std::string CurrentDirectory() {
  std::error_code error;
  std::string here = std::filesystem::current_path(error).string();
  return error ? "." : here;
}

}  // namespace kv::setup
