// korvanel-setup wiring: how a board starts Korvanel beside one door, ready to paste.

#include <iostream>
#include <string>

#include "board_paths.h"
#include "command_line.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "files/run_files.h"
#include "setup_error.h"
#include "wiring.h"

namespace kv::setup {
namespace {

// A drive letter or a backslash: the directory as a Windows board names it, taken as written.
bool NamedForWindows(const std::string& directory) {
  const bool drive = directory.size() >= 2 && directory[1] == ':';
  return drive || directory.find('\\') != std::string::npos;
}

}  // namespace

int RunWiring(Disk& disk, const Arguments& args) {
  const std::int64_t door = DoorNumberArgument(args.positional[1]);
  const std::string* boardName = args.Value("--for");
  if (boardName == nullptr) UsageError("wiring needs --for BOARD (" + WiringBoardNames() + ")");
  const std::optional<WiringBoard> board = ParseWiringBoard(*boardName);
  if (!board) UsageError("--for " + Quoted(*boardName) + " is none of " + WiringBoardNames());
  const std::string& given = args.positional[0];
  const bool windows = NamedForWindows(given);
  const std::string directory = windows ? given : AbsolutePath(given);
  if (directory.find(' ') != std::string::npos) {
    Refuse("the program directory " + Quoted(directory) +
           " holds a blank: the board hands Korvanel one command line, cut at its blanks (choose one without blanks)");
  }
  const std::string* korvanel = args.Value("--korvanel");
  const auto parts = DoorWiringParts(*board, static_cast<int>(door), directory, korvanel ? *korvanel : "");
  if (!parts) {
    if (windows) Refuse("WWIV's chains are wired here for Linux: give DIR as a Linux path");
    Refuse("PCBoard and Wildcat start their doors from DOS batch files: give DIR as the board names it (C:\\PCB\\KV)");
  }
  if ((!windows || IsDirectory(disk, directory)) && !Exists(disk, PathsOf(disk, directory).database)) {
    std::cerr << "korvanel-setup: " << directory << " holds no " << kDatabaseFileName
              << " yet (korvanel-setup init makes it)\n";
  }
  std::cout << DoorWiring(*board, static_cast<int>(door), directory, korvanel ? *korvanel : "");
  return 0;
}

}  // namespace kv::setup
