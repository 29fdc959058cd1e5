#pragma once
// Whether a colour line of KORVANEL.CFG (lines 4 to 15) holds nothing but colour macros of
// the board's dialect. Korvanel copies these lines into the menu unchanged, so a stray
// blank or a macro of the other board shows up as text on the callers' screens.

#include <optional>
#include <string>
#include <string_view>

#include "inputs/configuration.h"

namespace kv::setup {

// Nothing for an empty line or a line of well-formed macros; otherwise what is wrong, first.
std::optional<std::string> ColourLineProblem(BoardDialect dialect, std::string_view line);

}  // namespace kv::setup
