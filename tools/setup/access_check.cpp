// check's part that opens what a run opens, as the user the check runs as: the database for
// reading and writing, the menu's directory for its replacement, ERROR.LOG for appending.
// Each is tried for real (a file made and removed where the run would make one), so
// permissions, ACLs, read-only mounts and files left in the way all answer for themselves.

#include "check.h"

#include "errors/code_table.h"
#include "errors/failure.h"
#include "inputs/configuration.h"
#include "files/access_probe.h"
#include "files/channels.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "files/error_codes.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "files/run_files.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

std::string Why(DiskError error) { return std::string(DescribeDiskError(error)); }

// Line 2 as the run reads it, or nothing when the configuration cannot be read (check
// reports that on its own).
std::optional<std::string> MenuLine(const BoardPaths& paths) {
  Disk& disk = *paths.disk;
  Channels files(disk);
  try {
    const Configuration config = ReadConfiguration(files, paths.directory);
    files.CloseAll();
    if (config.Line(kMenuPathLine).empty()) return std::nullopt;
    return config.Line(kMenuPathLine);
  } catch (const Failure&) {
    files.CloseAll();
    return std::nullopt;
  }
}

void CheckDatabaseAccess(const BoardPaths& paths, const std::string& user, CheckReport& database) {
  Disk& disk = *paths.disk;
  if (!Exists(disk, paths.database)) return;
  const DiskError error = ProbeOpen(disk, HostPathOf(disk, paths.database), Access::kReadWrite);
  if (error == DiskError::kNone) {
    if (const DiskError locking = ProbeLock(disk, HostPathOf(disk, paths.database)); locking != DiskError::kNone) {
      database.problems.push_back(
          "its file system refuses the byte-range locks every run takes (" + Why(locking) + "): a run stops with " +
          ErrorNumber(ErrorCodeFor(locking, FileOp::kWrite)) +
          " before it records a use and, unable to lock ERROR.LOG either, ends with exit status 255, logging "
          "nothing (a network share must honour byte-range locks from every client)");
    }
    return;
  }
  database.problems.push_back("user " + user + " cannot open it for reading and writing (" + Why(error) +
                              "): a run as " + user + " records no use and stops with " +
                              ErrorNumber(ErrorCodeFor(error, FileOp::kWrite)));
}

std::optional<CheckReport> CheckMenuAccess(const BoardPaths& paths, const std::string& user) {
  Disk& disk = *paths.disk;
  const std::optional<std::string> menu = MenuLine(paths);
  if (!menu) return std::nullopt;
  CheckReport report;
  report.path = Cp437ToUtf8(*menu);
  const std::string host = MapDosPath(disk, *menu);
  const std::string directory = ParentOf(host).empty() ? "." : ParentOf(host);
  if (!IsDirectoryPath(disk, directory)) return std::nullopt;  // the configuration's check says so
  const std::optional<FileInfo> old = InfoOf(disk, host);
  if (old && old->kind == FileKind::kRegular) {
    const DiskError error = ProbeOpen(disk, host, Access::kWrite);
    if (error != DiskError::kNone) {
      report.problems.push_back("user " + user + " cannot write it (" + Why(error) + "): a run as " + user +
                                " stops with " + ErrorNumber(ErrorCodeFor(error, FileOp::kOpenWrite)));
    }
  }
  const std::string temporary = host + std::string(kTemporarySuffix);
  const bool leftover = InfoOf(disk, temporary).has_value();
  DiskError error = ProbeNewFile(disk, temporary);
  if (error == DiskError::kExists) {
    report.warnings.push_back(Quoted(temporary) + ", where Korvanel makes the new menu, is a symbolic link or a " +
                              "special file: a run removes it and makes its own file there (remove it)");
    // Whether the directory takes a new file is tried at a name of check's own beside it.
    error = ProbeNewFile(disk, host + std::string(kCheckSuffix));
    if (error == DiskError::kExists) error = DiskError::kNone;  // in the way of check alone: not tried
  }
  if (error == DiskError::kIsDirectory) {
    report.problems.push_back(Quoted(temporary) + " is a directory, where Korvanel makes the new menu before it " +
                              "renames it over the old one (remove it)");
  } else if (error != DiskError::kNone && leftover) {
    report.problems.push_back(Quoted(temporary) + ", where Korvanel makes the new menu, is there and user " + user +
                              " cannot write it (" + Why(error) + "): a leftover of another user? remove it");
  } else if (error == DiskError::kWriteProtected) {
    report.problems.push_back("its directory " + Quoted(directory) +
                              " is on a file system that takes no writes: " + "Korvanel cannot write the menu there");
  } else if (error != DiskError::kNone) {
    report.problems.push_back(
        "user " + user + " cannot create a file in its directory " + Quoted(directory) + " (" + Why(error) +
        "): Korvanel writes the new menu beside the old one and renames it over it; without that it writes the " +
        "menu in place, where a caller may see it half written" +
        (old ? "" : ", and with no menu there yet it stops with " + ErrorNumber(code::kPathFileAccessError)));
  }
  if (report.problems.empty() && report.warnings.empty()) return std::nullopt;
  return report;
}

std::optional<CheckReport> CheckLogAccess(const BoardPaths& paths, const std::string& user) {
  Disk& disk = *paths.disk;
  CheckReport report;
  report.path = paths.errorLog;
  const std::string host = HostPathOf(disk, paths.errorLog);
  const std::string consequence =
      ": every failure of a run as " + user + " would go unlogged and end with exit status 255";
  if (InfoOf(disk, host)) {
    const DiskError error = ProbeOpen(disk, host, Access::kReadWrite);
    if (error != DiskError::kNone) {
      report.problems.push_back("user " + user + " cannot append to it (" + Why(error) + ")" + consequence);
    }
  } else if (IsDirectoryPath(disk, HostPathOf(disk, paths.directory))) {
    // A name of its own: a run making ERROR.LOG now must not find it taken away.
    const std::string trial = host + std::string(kCheckSuffix);
    const DiskError error = ProbeNewFile(disk, trial);
    if (error == DiskError::kExists) {
      report.warnings.push_back(Quoted(trial) + ", where check tries to create a file, is a symbolic link or a " +
                                "special file, so whether a run can create ERROR.LOG was not tried (remove it)");
    } else if (error != DiskError::kNone) {
      report.problems.push_back("user " + user + " cannot create it in the program directory (" + Why(error) + ")" +
                                consequence);
    }
  }
  if (report.problems.empty() && report.warnings.empty()) return std::nullopt;
  return report;
}

}  // namespace

void CheckRunAccess(const BoardPaths& paths, const std::string& user, std::vector<CheckReport>& reports,
                    CheckReport& database) {
  CheckDatabaseAccess(paths, user, database);
  if (std::optional<CheckReport> menu = CheckMenuAccess(paths, user)) reports.push_back(std::move(*menu));
  if (std::optional<CheckReport> log = CheckLogAccess(paths, user)) reports.push_back(std::move(*log));
}

}  // namespace kv::setup
