#include "platform/text_output.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Console attributes hold PC colours: 1 blue, 2 green, 4 red, 8 bright; background << 4.
TEST(ApplySgr, TurnsTheToolsColourEscapesIntoConsoleAttributes) {
  const unsigned grey = 0x07;
  struct Case {
    const char* parameters;
    unsigned before, after;
  } cases[] = {
      {"97;40", grey, 0x0F},   // bright white on black
      {"94;40", grey, 0x09},   // bright blue
      {"31;44", grey, 0x14},   // red on blue: red-green-blue order turned around
      {"33;46", grey, 0x36},   // yellow (PC brown) on cyan
      {"92;101", grey, 0xCA},  // bright green on bright red
      {"30;107", grey, 0xF0},  // black on bright white
      {"0", 0x1E, grey},       // back to what the console had
      {"", 0x1E, grey},        // an empty parameter is 0
      {"0;7", 0x1E, 0x70},     // reversed: the console's own colours turned round
      {"39", 0x1E, 0x17},      // default foreground, background kept
      {"49", 0x1E, 0x0E},      // default background, foreground kept
      {"5", 0x1E, 0x1E},       // nothing the tools write: unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplySgr(c.before, c.parameters, grey), c.after) << "\\x1b[" << c.parameters << "m";
  }
}

}  // namespace
}  // namespace kv
