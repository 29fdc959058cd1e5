#pragma once
// The KORVANEL.CFG that init writes: board type, menu path, an unused line and the twelve
// colour macros of the menu table, in the board's macro dialect.

#include <string>
#include <string_view>

#include "inputs/board_dialect.h"

namespace kv::setup {

// The whole file: 15 lines, each ending with CR LF.
std::string ConfigurationText(BoardDialect dialect, std::string_view menuPath);

}  // namespace kv::setup
