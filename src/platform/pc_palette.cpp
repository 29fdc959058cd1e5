#include "platform/pc_palette.h"

#include <array>

namespace kv {
namespace {

// PC colour (low three bits) to ANSI colour: swap the blue and red bits.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<std::string_view, 16> kCss = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

int AnsiCode(int pcColour, int normalBase, int brightBase) {
  const int base = (pcColour & 8) ? brightBase : normalBase;
  return base + kAnsiOfPc[pcColour & 7];
}

}  // namespace

int AnsiForeground(int pcColour) { return AnsiCode(pcColour, 30, 90); }
int AnsiBackground(int pcColour) { return AnsiCode(pcColour, 40, 100); }
std::string_view CssColour(int pcColour) { return kCss[pcColour & 15]; }

}  // namespace kv
