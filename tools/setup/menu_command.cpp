// menu: one menu pass exactly as a run makes it, without counting a use; and the same pass
// after a change to the doors, for the commands given --menu.

#include <iostream>
#include <optional>
#include <string_view>

#include "board_paths.h"
#include "command_line.h"
#include "door_database.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "inputs/configuration.h"
#include "menu/menu_pass.h"
#include "menu/menu_progress.h"
#include "files/channels.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "files/access_probe.h"
#include "platform/disk.h"
#include "platform/dos_path.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "files/run_files.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// Korvanel names its files "DIR\KORVANEL.CFG"; messages here name them as the sysop typed DIR.
std::string Shown(const BoardPaths& paths, const std::string& currentFilePath) {
  const std::string korvanelForm = ProgramFilePath(paths.directory, "");
  if (currentFilePath.rfind(korvanelForm, 0) != 0) return Cp437ToUtf8(currentFilePath);
  return paths.directory + "/" + currentFilePath.substr(korvanelForm.size());
}

// The configuration of a pass that can start: the database there, line 2 a menu Korvanel
// could write. What check reports as unusable is refused before anything is emptied.
Configuration PassConfiguration(const BoardPaths& paths, Channels& files) {
  // The pass opens the database for writing, which would create a missing one.
  DoorDatabase(paths, Access::kReadOnly).ReadHeader();
  Configuration config = ReadConfiguration(files, paths.directory);
  const std::string& menu = config.Line(kMenuPathLine);
  if (menu.empty()) {
    Refuse(paths.configuration + ": line 2: no menu file path (Korvanel stops with " +
           ErrorNumber(code::kBadFileNameOrNumber) + ")");
  }
  if (std::optional<std::string> problem = MenuTargetProblem(paths, menu, Cp437ToUtf8(menu))) {
    Refuse(paths.configuration + ": line 2: " + *problem);
  }
  return config;
}

constexpr std::string_view kNothingChanged = " (--menu could not rebuild the menu, so nothing was changed)";

void CheckMenuPass(const BoardPaths& paths) {
  Disk& disk = *paths.disk;
  Channels files(disk);
  try {
    const Configuration config = PassConfiguration(paths, files);
    files.CloseAll();
    const std::string menu = Cp437ToUtf8(config.Line(kMenuPathLine));
    const std::string host = MapDosPath(disk, config.Line(kMenuPathLine));
    const std::optional<FileInfo> old = InfoOf(disk, host);
    if (old && old->kind != FileKind::kRegular) return;  // a device is written in place
    // The pass makes its new menu at the temporary name, or, where the directory takes no
    // new file, writes the old one over: one of them must be possible.
    DiskError made = ProbeNewFile(disk, host + std::string(kTemporarySuffix));
    // A link or special file there is removed by the pass: whether the directory takes the
    // new file is tried at a name of check's own instead (and where that too is taken, left
    // to the pass).
    if (made == DiskError::kExists) made = ProbeNewFile(disk, host + std::string(kCheckSuffix));
    if (made == DiskError::kExists) return;
    if (made == DiskError::kIsDirectory) {
      Refuse(menu + std::string(kTemporarySuffix) + ": is a directory, where the new menu is made");
    }
    if (made == DiskError::kNone) return;
    const DiskError inPlace = old ? ProbeOpen(disk, host, kv::Access::kWrite) : made;
    if (inPlace != DiskError::kNone)
      Refuse(menu + ": cannot write the menu: " + std::string(DescribeDiskError(inPlace)));
  } catch (const Failure& failure) {
    files.CloseAll();
    Refuse(Shown(paths, files.CurrentPath()) + ": " + FailureText(failure.code));
  }
}

}  // namespace

void CheckMenuCanBeRebuilt(const BoardPaths& paths) {
  try {
    CheckMenuPass(paths);
  } catch (const SetupError& error) {
    throw SetupError{error.exitStatus, error.message + std::string(kNothingChanged)};
  }
}

std::string RebuildMenu(const BoardPaths& paths) {
  Disk& disk = *paths.disk;
  NoProgress progress;
  Channels files(disk);
  try {
    const Configuration config = PassConfiguration(paths, files);
    const std::string& menu = config.Line(kMenuPathLine);
    if (IsRelativeMenuPath(menu)) {
      std::cerr << "korvanel-setup: " << paths.configuration << ": warning: line 2: " << QuotedCp437(menu)
                << " is relative: the menu is written from the current directory, as Korvanel would write it "
                   "from the one the board starts it in\n";
    }
    GenerateMenu(files, config, paths.directory, progress, RealClock());
    if (int code = files.CloseAll()) throw Failure{code};
    return Cp437ToUtf8(menu);
  } catch (const Failure& failure) {
    files.CloseAll();
    Refuse(Shown(paths, files.CurrentPath()) + ": " + FailureText(failure.code));
  }
}

void RebuildMenuIfAsked(const BoardPaths& paths, bool asked, bool quiet) {
  if (!asked) return;
  const std::string menu = RebuildMenu(paths);
  if (!quiet) std::cout << "rebuilt the menu " << menu << '\n';
}

void RebuildMenuAfterChange(const BoardPaths& paths, bool asked, bool quiet) {
  try {
    RebuildMenuIfAsked(paths, asked, quiet);
  } catch (const SetupError& error) {
    throw SetupError{kExitStoredMenuNot, error.message + "; the change is stored in " + paths.database +
                                             ", the menu was not rebuilt (korvanel-setup menu " + paths.directory +
                                             " rebuilds it)"};
  }
}

int RunMenu(Disk& disk, const Arguments& args) {
  RebuildMenuIfAsked(PathsOf(disk, args.positional[0]), true, args.Has("-q"));
  return 0;
}

}  // namespace kv::setup
