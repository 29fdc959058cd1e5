#pragma once
// Tells from a menu file which board it was written for.

#include <optional>
#include <string_view>

#include "inputs/board_dialect.h"

namespace kv::view {

// Korvanel starts the first credit line of every page with the board's pause-off macro
// ("@POFF@" on PCBoard and Synchronet, "@NOPAUSE@" on Wildcat, none on ANSI and Mystic)
// and the board's light red. The first line (after any screen clear) that starts so
// decides; failing that, the first that starts with a pause-off macro alone, and then a
// SAUCE record at the end, which only the ANSI menu has. None of these: nullopt.
std::optional<BoardDialect> DetectBoard(std::string_view bytes);

}  // namespace kv::view
