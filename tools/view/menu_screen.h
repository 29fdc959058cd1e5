#pragma once
// A menu file as the caller's screen shows it: text in colours, cut into the pages
// that the board's page-break macro separates. Macros are gone; only what shows is left.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inputs/board_dialect.h"

namespace kv::view {

// Colour numbers 0 to 15 of the PC text palette.
struct Colour {
  std::uint8_t background = 0;
  std::uint8_t foreground = 7;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// Text written in one colour. No colour: written before the file's first colour macro,
// so it shows in whatever colour the screen had.
struct TextRun {
  std::optional<Colour> colour;
  std::string text;  // code page 437 bytes; '\n' is a line end
};

struct Page {
  int number = 1;  // from 1
  std::vector<TextRun> runs;
};

struct MenuScreen {
  BoardDialect board = BoardDialect::kPcBoard;
  std::vector<Page> pages;  // never empty: an empty file is one empty page
};

}  // namespace kv::view
