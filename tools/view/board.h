#pragma once
// The two boards a menu file can be written for, and the macro words each one knows.

#include <string_view>

namespace kv::view {

enum class Board { kPcBoard, kWildcat };

struct BoardMacros {
  std::string_view name;       // "PCBoard" / "Wildcat", for people
  std::string_view option;     // "pcb" / "wildcat", the --board value
  std::string_view pageBreak;  // "@MORE@" / "@PAUSE@": the caller presses a key here
  std::string_view pauseOff;   // "@POFF@" / "@NOPAUSE@": starts both credit lines, shows nothing
};

const BoardMacros& MacrosOf(Board board);

// Whether text begins with the macro word; boards take the letters of a macro in either case.
bool StartsWithMacro(std::string_view text, std::string_view macro);

}  // namespace kv::view
