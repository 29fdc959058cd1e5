#pragma once
// The KORVANEL.CFG that init writes: board type, menu path, an unused line and the twelve
// colour macros of the menu table, in the board's macro dialect.

#include <string>
#include <string_view>

#include "board_paths.h"
#include "inputs/board_dialect.h"

namespace kv::setup {

// The whole file: 15 lines, each ending with CR LF.
std::string ConfigurationText(BoardDialect dialect, std::string_view menuPath);

// KORVANEL.CFG replaced whole by `text`, as a run replaces its menu: a run reading it meanwhile
// finds the old lines or the new. Refuses, naming the file, when it cannot be written.
void ReplaceConfiguration(const BoardPaths& paths, const std::string& text);

}  // namespace kv::setup
