#pragma once
// Tells from a menu file which board it was written for.

#include <optional>
#include <string_view>

#include "inputs/board_dialect.h"

namespace kv::view {

// Korvanel starts both credit lines of every page with the board's pause-off macro:
// "@POFF@" on PCBoard, "@NOPAUSE@" on Wildcat. The first line that starts with one of them
// (after any "@CLS@") decides. No such line: nullopt.
std::optional<BoardDialect> DetectBoard(std::string_view bytes);

}  // namespace kv::view
