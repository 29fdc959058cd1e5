#pragma once
// The menu screen for a terminal: ANSI 16-colour escapes and UTF-8 text.

#include <optional>
#include <string>

#include "view/menu_screen.h"

namespace kv::view {

// Every page, or only page onlyPage. Each output line stands alone: it sets its colour
// before its first character and resets it before its line end, so the output survives
// pagers, grep and terminals that paint the background on scrolling. Between two pages
// comes one reverse-video separator line naming the page-break macro. Output that is not
// empty ends with a line end.
std::string RenderAnsi(const MenuScreen& screen, std::optional<int> onlyPage = std::nullopt);

}  // namespace kv::view
