// menu: one menu pass exactly as a run makes it, without counting a use; and the same pass
// after a change to the doors, for the commands given --menu.

#include <iostream>
#include <optional>
#include <string_view>

#include "board_paths.h"
#include "command_line.h"
#include "door_database.h"
#include "errors/failure.h"
#include "inputs/configuration.h"
#include "menu/menu_pass.h"
#include "platform/channels.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/disk.h"
#include "run/status_display.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// The pass turns a spinner; here nobody watches it.
class DroppedBytes final : public ByteSink {
 public:
  void Put(std::string_view) override {}
};

// Korvanel names its files "DIR\KORVANEL.CFG"; messages here name them as the sysop typed DIR.
std::string Shown(const BoardPaths& paths, const std::string& currentFilePath) {
  const std::string korvanelForm = paths.directory + "\\";
  if (currentFilePath.rfind(korvanelForm, 0) != 0) return Cp437ToUtf8(currentFilePath);
  return paths.directory + "/" + currentFilePath.substr(korvanelForm.size());
}

}  // namespace

std::string RebuildMenu(const BoardPaths& paths) {
  // The pass opens the database for writing, which would create a missing one.
  DoorDatabase(paths, Access::kReadOnly).ReadHeader();

  DroppedBytes nowhere;
  const std::unique_ptr<Console> console = MakePlainConsole(nowhere);
  Spinner spinner(*console);
  Channels files(RealDisk());
  try {
    const Configuration config = ReadConfiguration(files, paths.directory);
    const std::string& menu = config.Line(2);
    // What check reports as unusable is refused before the pass can empty anything.
    if (menu.empty()) Refuse(paths.configuration + ": line 2: no menu file path (Korvanel stops with error 52)");
    if (std::optional<std::string> problem = MenuTargetProblem(paths, menu, Cp437ToUtf8(menu))) {
      Refuse(paths.configuration + ": line 2: " + *problem);
    }
    if (IsRelativeMenuPath(menu)) {
      std::cerr << "korvanel-setup: " << paths.configuration << ": warning: line 2: " << QuotedCp437(menu)
                << " is relative: the menu is written from the current directory, as Korvanel would write it "
                   "from the one the board starts it in\n";
    }
    GenerateMenu(files, config, paths.directory, spinner, RealClock());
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

int RunMenu(const Arguments& args) {
  RebuildMenuIfAsked(PathsOf(args.positional[0]), true, args.Has("-q"));
  return 0;
}

}  // namespace kv::setup
