#include "board_options.h"

#include "platform/ascii_case.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "platform/tool_paths.h"
#include "setup_error.h"

namespace kv::setup {

std::optional<BoardDialect> BoardOption(const Arguments& args) {
  const std::string* board = args.Value("--board");
  if (board == nullptr) return std::nullopt;
  if (std::optional<BoardDialect> dialect = DialectByOption(AsciiLower(*board))) return dialect;
  UsageError("--board is " + DialectOptionNames() + ", not \"" + *board + "\"");
}

std::optional<std::string> MenuOption(const Arguments& args) {
  const std::string* given = args.Value("--menu");
  if (given == nullptr) return std::nullopt;
  if (given->empty()) UsageError("--menu needs a PATH, the doors-menu file the board shows");
  // The path becomes one line of KORVANEL.CFG: a line end or end-of-file mark would split it.
  if (given->find_first_of(std::string_view("\r\n\x1a\0", 4)) != std::string::npos) {
    UsageError("the --menu path holds a line end, an end-of-file mark or a NUL byte");
  }
  return *given;
}

std::string StoredMenuPath(const std::string& given, const BoardPaths& paths, bool* relative,
                           const std::string& toBeCreated) {
  // Korvanel would take a relative path from whatever directory the board starts it in;
  // the sysop means the one they are in now.
  if (!ToolPathTakenAsWritten(given)) {
    Refuse("--menu " + given +
           ": holds characters outside ASCII, which Korvanel would read as other characters "
           "on Windows: choose a path named in ASCII");
  }
  *relative = IsRelativeMenuPath(given);
  const std::string menu = *relative ? AbsoluteMenuPath(CurrentDirectory(), given) : given;
  if (std::optional<std::string> problem = MenuTargetProblem(paths, menu, menu, toBeCreated)) {
    Refuse("--menu " + given + ": " + *problem);
  }
  return menu;
}

std::string RelativeMenuNote(const std::string& given, const std::string& stored) {
  return "menu path " + given + " is relative: stored as " + stored + ", taken from the current directory";
}

void RefuseUnusableProgramDirectory(const BoardPaths& paths) {
  if (std::optional<std::string> problem = ProgramDirectoryProblem(paths.directory)) {
    Refuse(paths.directory + ": " + *problem);
  }
}

}  // namespace kv::setup
