#pragma once
// The options init and config share: --board names the board, --menu the menu file, each
// checked as init has always checked them, so config refuses what init refuses.

#include <optional>
#include <string>

#include "board_paths.h"
#include "command_line.h"
#include "inputs/board_dialect.h"

namespace kv::setup {

// The board of --board, nothing when it is not given; a usage error for an unknown name.
std::optional<BoardDialect> BoardOption(const Arguments& args);

// The path of --menu, nothing when it is not given; a usage error for an empty one or one
// that is not a single line of KORVANEL.CFG.
std::optional<std::string> MenuOption(const Arguments& args);

// The menu path as KORVANEL.CFG is to hold it: a relative one made absolute from the current
// directory (`relative` is then true), refused when Korvanel could not write it as the menu.
// `toBeCreated`: the program directory init is about to make.
std::string StoredMenuPath(const std::string& given, const BoardPaths& paths, bool* relative,
                           const std::string& toBeCreated = "");

// "menu path X is relative: stored as Y, taken from the current directory"
std::string RelativeMenuNote(const std::string& given, const std::string& stored);

// Refuses a program directory the board could never hand to Korvanel.
void RefuseUnusableProgramDirectory(const BoardPaths& paths);

}  // namespace kv::setup
