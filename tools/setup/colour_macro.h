#pragma once
// Whether a colour line of KORVANEL.CFG (lines 4 to 15) is exactly one colour macro of the
// board's dialect. Korvanel copies these lines into the menu unchanged, each time it uses
// the colour: a stray blank or a macro of the other board shows up as text on the callers'
// screens, and a line of many macros makes every row of the menu that much longer.

#include <optional>
#include <string>
#include <string_view>

#include "inputs/board_dialect.h"

namespace kv::setup {

// Nothing for one well-formed macro; otherwise what is wrong, the first fault first.
std::optional<std::string> ColourLineProblem(BoardDialect dialect, std::string_view line);

}  // namespace kv::setup
