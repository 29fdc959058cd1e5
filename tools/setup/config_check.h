#pragma once
// KORVANEL.CFG checked the way Korvanel reads it: 15 lines by its line rules, CR LF line
// ends, a board type, a menu path whose directory exists, colour macros of the dialect.

#include "board_paths.h"
#include "check_report.h"

namespace kv::setup {

// A relative menu path is checked from the current directory, as Korvanel takes it, with a
// warning that it depends on where the board starts Korvanel.
CheckReport CheckConfiguration(const BoardPaths& paths);

}  // namespace kv::setup
