#pragma once
// The menu screen as one self-contained HTML page: monospace, the 16 PC colours,
// each menu page in a block of its own.

#include <optional>
#include <string>
#include <string_view>

#include "view/menu_screen.h"

namespace kv::view {

// title names the file in the page's title and heading; it is taken as UTF-8, and bytes
// that are not are shown as U+FFFD. Text before any colour macro shows light grey on black,
// as on a PC screen.
std::string RenderHtml(const MenuScreen& screen, std::string_view title, std::optional<int> onlyPage = std::nullopt);

}  // namespace kv::view
