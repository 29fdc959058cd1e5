#pragma once
// The menu screen for a terminal: ANSI 16-colour escapes and UTF-8 text.

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "inputs/board_dialect.h"
#include "view/menu_screen.h"

namespace kv::view {

// Every page, or only page onlyPage. Each output line stands alone: it sets its colour
// before its first character and resets it before its line end, so the output survives
// pagers, grep and terminals that paint the background on scrolling. Between two pages
// comes one reverse-video separator line naming the page-break macro. Output that is not
// empty ends with a line end.
std::string RenderAnsi(const MenuScreen& screen, std::optional<int> onlyPage = std::nullopt);

// The same bytes as RenderAnsi(ReadMenu(bytes, board), onlyPage), written to `out` piece
// by piece straight from the file's bytes: a large menu is never held as a screen or as
// one output text. pageCount is CountPages(bytes, board).
void StreamAnsi(std::string_view bytes, BoardDialect board, std::size_t pageCount, std::optional<int> onlyPage,
                std::ostream& out);

}  // namespace kv::view
