#pragma once
// The menu pass of a Korvanel run, without the run: the board's menu file rewritten from
// KORVANEL.DAT, under the same lock and with the same bytes, and no door's use counted.

#include <string>

#include "board_paths.h"

namespace kv::setup {

// Rebuilds the menu and returns its path as configuration line 2 gives it (in UTF-8);
// refuses, naming the file, when the pass fails. A relative line 2 is taken from the
// current directory, as Korvanel takes it, with a warning on stderr.
std::string RebuildMenu(const BoardPaths& paths);

// For the commands that change doors: with --menu, rebuilds the menu and says so unless -q.
void RebuildMenuIfAsked(const BoardPaths& paths, bool asked, bool quiet);

}  // namespace kv::setup
