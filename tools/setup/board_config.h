#pragma once
// The KORVANEL.CFG that init writes: board type, menu path, an unused line and the twelve
// colour macros of the menu table, in the board's macro dialect.

#include <string>
#include <string_view>

#include "inputs/configuration.h"

namespace kv::setup {

// What line 1 says for each board: exactly "PCB" selects PCBoard, anything else Wildcat.
std::string_view BoardTypeName(BoardDialect dialect);
std::string_view BoardDisplayName(BoardDialect dialect);

// One colour macro: "@X0B" on PCBoard, "@0B@" on Wildcat (background, then foreground).
std::string ColourMacro(BoardDialect dialect, int background, int foreground);

// The whole file: 15 lines, each ending with CR LF.
std::string ConfigurationText(BoardDialect dialect, std::string_view menuPath);

}  // namespace kv::setup
