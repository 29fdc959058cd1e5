#pragma once
// Reads the bytes of a menu file the way the board does when it shows the file.
// A pure function over bytes, so a fuzz target can call it directly.

#include <string_view>

#include "inputs/board_dialect.h"
#include "view/menu_screen.h"

namespace kv::view {

// Interprets the board's codes, as its dialect table gives them: colour, screen clear, the
// page break, the pause-off macro and codes that show nothing (an ANSI cursor move).
// Never fails: an unknown, malformed or truncated macro is shown as the text it is,
// and so is every macro of another board. A SAUCE record is past the 0x1A and not shown.
MenuScreen ReadMenu(std::string_view bytes, BoardDialect board);

// What the board makes of a menu file, in order: the text between macros (line ends still
// in it, as CR LF, a lone CR or a lone LF), colour changes and page breaks. ReadMenu builds
// its screen from these; the streaming renderer writes its output from them directly.
class MenuEvents {
 public:
  virtual ~MenuEvents() = default;
  virtual void Text(std::string_view bytes) = 0;
  virtual void SetColour(Colour colour) = 0;
  virtual void BreakPage() = 0;
};
void ScanMenu(std::string_view bytes, BoardDialect board, MenuEvents& events);

// The number of pages ReadMenu gives for the file: one more than its page breaks.
std::size_t CountPages(std::string_view bytes, BoardDialect board);

// The part of a file that is shown: everything before the first 0x1A end-of-file mark.
std::string_view ShownPart(std::string_view bytes);

// The length of the line end at the front of text: 2 for CR LF, 1 for a lone CR or LF, else 0.
std::size_t LineEndLength(std::string_view text);

}  // namespace kv::view
