#include "platform/pc_palette.h"

namespace kv {
namespace {

constexpr std::array<std::string_view, 16> kCss = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                                   "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                                   "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

int AnsiCode(int pcColour, int normalBase, int brightBase) {
  const int base = (pcColour & 8) ? brightBase : normalBase;
  return base + AnsiOfPc(pcColour);
}

}  // namespace

int AnsiForeground(int pcColour) { return AnsiCode(pcColour, 30, 90); }
int AnsiBackground(int pcColour) { return AnsiCode(pcColour, 40, 100); }
std::string_view CssColour(int pcColour) { return kCss[static_cast<std::size_t>(pcColour & 15)]; }

}  // namespace kv
