#include "board_paths.h"

#include <array>

#include "doordb/database_format.h"
#include "errors/code_table.h"
#include "platform/ascii_case.h"
#include "platform/disk.h"
#include "platform/dos_path.h"
#include "files/run_files.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "platform/tool_paths.h"
#include "platform/user.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// Written by korvanel-setup alone; Korvanel's runs never open it.
constexpr std::string_view kBoardDoorsFileName = "KORVANEL.MAP";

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

FileId IdOf(Disk& disk, const std::string& hostPath) {
  const std::optional<FileInfo> info = InfoOf(disk, hostPath);
  if (!info) return {};
  return {true, info->kind == FileKind::kDirectory, info->identity};
}

bool SameId(const FileId& a, const FileId& b) { return a.exists && b.exists && a.identity == b.identity; }

bool SameDirectory(Disk& disk, const std::string& a, const std::string& b) {
  const FileId idA = IdOf(disk, a), idB = IdOf(disk, b);
  if (idA.exists && idB.exists) return SameId(idA, idB);
  // A directory that may not exist yet: compared by its spelling made absolute.
  return TidyAbsolutePath(a) == TidyAbsolutePath(b);
}

// The same file, or, while either is still to be created, the same name in the same
// directory: Korvanel's case-insensitive lookup would then find the one for the other.
bool SameFileOrName(Disk& disk, const std::string& a, const std::string& b) {
  const FileId idA = IdOf(disk, a), idB = IdOf(disk, b);
  if (idA.exists && idB.exists) return SameId(idA, idB);
  return EqualIgnoringAsciiCase(NameOf(a), NameOf(b)) && SameDirectory(disk, ParentOf(a), ParentOf(b));
}

// Whether `directory` is `created` or one of the parents init creates along with it.
bool WillBeCreated(const std::string& directory, const std::string& created) {
  if (created.empty()) return false;
  const std::string dir = TidyAbsolutePath(directory);
  for (std::string path = TidyAbsolutePath(created);; path = ParentOf(path)) {
    if (path == dir) return true;
    if (path.empty() || path == ParentOf(path)) return false;
  }
}

}  // namespace

BoardPaths PathsOf(Disk& disk, std::string_view directory) {
  return {std::string(directory),
          Join(directory, kDatabaseFileName),
          Join(directory, kConfigurationFileName),
          Join(directory, kErrorLogFileName),
          Join(directory, kBoardDoorsFileName),
          &disk};
}

std::string HostPathOf(Disk& disk, std::string_view path) { return MapDosPath(disk, path); }

void ActAsOwnerOfBoard(Disk& disk, std::string_view directory) {
  if (!RunsAsRoot()) return;
  std::string why;
  if (!ActAsBoardOwner(HostPathOf(disk, directory), BoardPath::kProgramDirectory, &why)) Refuse(why);
}

bool Exists(Disk& disk, std::string_view path) { return InfoOf(disk, HostPathOf(disk, path)).has_value(); }

bool IsDirectory(Disk& disk, std::string_view path) { return IsDirectoryPath(disk, HostPathOf(disk, path)); }

std::optional<std::string> ProgramDirectoryProblem(std::string_view directory) {
  const std::string absolute = AbsolutePath(std::string(directory));
  // Only a directory taken from the current one is shown as it is from here.
  const std::string subject =
      "the program directory" + (IsRelativeMenuPath(directory) ? ", " + absolute + " from here," : std::string());
  if (absolute.find(' ') != std::string::npos) {
    return subject +
           " holds a blank: the board hands Korvanel one command line, cut at its blanks, so this directory "
           "can never reach it and every run would end with exit status 255 (choose one without blanks)";
  }
  if (!ToolPathTakenAsWritten(absolute)) {
    return subject +
           " holds characters outside ASCII, which korvanel-setup cannot hand to Windows as they are "
           "(it would make a directory of another name): choose one named in ASCII";
  }
  if (absolute.find('\r') != std::string::npos) {
    return subject + " holds a carriage return, where Korvanel's command line ends: it can never reach Korvanel";
  }
  return std::nullopt;
}

bool IsRelativeMenuPath(std::string_view dosPath) {
  dosPath = WithoutDrive(dosPath);
  return dosPath.empty() || (dosPath[0] != '\\' && dosPath[0] != '/');
}

std::string AbsoluteMenuPath(const std::string& base, std::string_view dosPath) {
  if (!IsRelativeMenuPath(dosPath)) return std::string(dosPath);
  return JoinHostPath(base, WithoutDrive(dosPath));
}

std::optional<std::string> MenuTargetProblem(const BoardPaths& paths, std::string_view menuPath,
                                             const std::string& shown, const std::string& toBeCreated) {
  Disk& disk = *paths.disk;
  const std::string host = MapDosPath(disk, menuPath);
  const std::string directory = ParentOf(host);
  const FileId directoryId = IdOf(disk, directory);
  if ((!directoryId.exists || !directoryId.directory) && !WillBeCreated(directory, toBeCreated)) {
    return "the menu file's directory " + Quoted(directory.empty() ? "." : directory) +
           " does not exist (Korvanel stops with " + ErrorNumber(code::kPathNotFound) + ")";
  }
  if (IdOf(disk, host).directory) {
    return Quoted(shown) + " is a directory, not a file (Korvanel stops with " +
           ErrorNumber(code::kPathFileAccessError) + ")";
  }
  struct Own {
    const std::string& path;
    std::string_view name;
    std::string consequence;
  };
  const std::array<Own, 3> own = {{
      {paths.database, kDatabaseFileName, "Korvanel stops with " + ErrorNumber(code::kFileAlreadyOpen)},
      {paths.configuration, kConfigurationFileName, "the first run would write the menu over the configuration"},
      {paths.errorLog, kErrorLogFileName, "every run would write the menu over the error log"},
  }};
  for (const Own& file : own) {
    if (SameFileOrName(disk, host, MapDosPath(disk, file.path))) {
      return Quoted(shown) + " is " + std::string(file.name) + " of the program directory (" +
             std::string(file.consequence) + ")";
    }
  }
  return std::nullopt;
}

}  // namespace kv::setup
