#include "board_paths.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "doordb/database_format.h"
#include "platform/ascii_case.h"
#include "platform/disk.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/tool_paths.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

std::string Join(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  return path;
}

struct FileId {
  bool exists = false;
  bool directory = false;
  FileIdentity identity;
};

FileId IdOf(const std::string& hostPath) {
  const std::optional<FileInfo> info = InfoOf(hostPath);
  if (!info) return {};
  return {true, info->kind == FileKind::kDirectory, info->identity};
}

bool SameId(const FileId& a, const FileId& b) { return a.exists && b.exists && a.identity == b.identity; }

std::string BaseName(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// A directory that may not exist yet, compared by its spelling made absolute.
std::filesystem::path Spelt(const std::string& hostPath) {
  std::filesystem::path path = std::filesystem::absolute(hostPath.empty() ? "." : hostPath).lexically_normal();
  if (path.has_relative_path() && path.filename().empty()) path = path.parent_path();
  return path;
}

bool SameDirectory(const std::string& a, const std::string& b) {
  const FileId idA = IdOf(a), idB = IdOf(b);
  if (idA.exists && idB.exists) return SameId(idA, idB);
  return Spelt(a) == Spelt(b);
}

// The same file, or, while either is still to be created, the same name in the same
// directory: Korvanel's case-insensitive lookup would then find the one for the other.
bool SameFile(const std::string& a, const std::string& b) {
  const FileId idA = IdOf(a), idB = IdOf(b);
  if (idA.exists && idB.exists) return SameId(idA, idB);
  return EqualIgnoringAsciiCase(BaseName(a), BaseName(b)) && SameDirectory(ParentOf(a), ParentOf(b));
}

// Whether `directory` is `created` or one of the parents init creates along with it.
bool WillBeCreated(const std::string& directory, const std::string& created) {
  if (created.empty()) return false;
  const std::filesystem::path dir = Spelt(directory);
  for (std::filesystem::path path = Spelt(created);; path = path.parent_path()) {
    if (path == dir) return true;
    if (path == path.parent_path()) return false;
  }
}

}  // namespace

BoardPaths PathsOf(std::string_view directory) {
  return {std::string(directory), Join(directory, kDatabaseFileName), Join(directory, "KORVANEL.CFG"),
          Join(directory, "ERROR.LOG")};
}

std::string HostPathOf(std::string_view path) { return MapDosPath(RealDisk(), path); }

bool Exists(std::string_view path) { return InfoOf(HostPathOf(path)).has_value(); }

bool IsDirectory(std::string_view path) { return IsDirectoryPath(HostPathOf(path)); }

std::optional<std::string> ProgramDirectoryProblem(std::string_view directory) {
  std::error_code error;
  std::string absolute = std::filesystem::absolute(std::string(directory), error).string();
  if (error) absolute = directory;
  // Only a directory taken from the current one is shown as it is from here.
  const std::string subject =
      "the program directory" + (IsRelativeMenuPath(directory) ? ", " + absolute + " from here," : std::string());
  if (absolute.find(' ') != std::string::npos) {
    return subject +
           " holds a blank: the board hands Korvanel one command line, cut at its blanks, so this directory "
           "can never reach it and every run would end with exit status 255 (choose one without blanks)";
  }
  if (!ToolPathTakenAsWritten(absolute)) {
    return subject + " holds characters outside ASCII, which korvanel-setup cannot hand to Windows as they are "
                     "(it would make a directory of another name): choose one named in ASCII";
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

bool IsRelativeMenuPath(std::string_view dosPath) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') dosPath.remove_prefix(2);
  return dosPath.empty() || (dosPath[0] != '\\' && dosPath[0] != '/');
}

std::string AbsoluteMenuPath(const std::string& base, std::string_view dosPath) {
  if (!IsRelativeMenuPath(dosPath)) return std::string(dosPath);
  if (dosPath.size() >= 2 && dosPath[1] == ':') dosPath.remove_prefix(2);
  // A Windows directory goes on with its own separator.
  const char separator = base.find('\\') != std::string::npos && base.find('/') == std::string::npos ? '\\' : '/';
  std::string path = base;
  if (path.empty() || path.back() != separator) path += separator;
  return path + std::string(dosPath);
}

std::optional<std::string> MenuTargetProblem(const BoardPaths& paths, std::string_view menuPath,
                                             const std::string& shown, const std::string& toBeCreated) {
  const std::string host = MapDosPath(RealDisk(), menuPath);
  const std::string directory = ParentOf(host);
  const FileId directoryId = IdOf(directory);
  if ((!directoryId.exists || !directoryId.directory) && !WillBeCreated(directory, toBeCreated)) {
    return "the menu file's directory " + Quoted(directory.empty() ? "." : directory) +
           " does not exist (Korvanel stops with error 76)";
  }
  if (IdOf(host).directory) return Quoted(shown) + " is a directory, not a file (Korvanel stops with error 75)";
  struct Own {
    const std::string& path;
    std::string_view name;
    std::string_view consequence;
  };
  const std::array<Own, 3> own = {{
      {paths.database, kDatabaseFileName, "Korvanel stops with error 55"},
      {paths.configuration, "KORVANEL.CFG", "the first run would write the menu over the configuration"},
      {paths.errorLog, "ERROR.LOG", "every run would write the menu over the error log"},
  }};
  for (const Own& file : own) {
    if (SameFile(host, MapDosPath(RealDisk(), file.path))) {
      return Quoted(shown) + " is " + std::string(file.name) + " of the program directory (" +
             std::string(file.consequence) + ")";
    }
  }
  return std::nullopt;
}

}  // namespace kv::setup
