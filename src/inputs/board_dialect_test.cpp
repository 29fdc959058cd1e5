#include "inputs/board_dialect.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// What korvanel-setup writes into KORVANEL.CFG, the checker and the viewer must read back
// as the same colours, for every colour of both boards.
TEST(BoardDialect, EveryColourMacroReadsBackAsItsColours) {
  for (BoardDialect dialect : kBoardDialects) {
    for (int background = 0; background < 16; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        const std::string macro = ColourMacro(dialect, background, foreground);
        ASSERT_EQ(macro.size(), kColourMacroBytes) << macro;
        const std::optional<MacroColours> read = ColourMacroAt(dialect, macro + "text");
        ASSERT_TRUE(read) << macro;
        EXPECT_EQ(read->background, background) << macro;
        EXPECT_EQ(read->foreground, foreground) << macro;
        EXPECT_FALSE(ColourMacroAt(OtherDialect(dialect), macro)) << macro;
      }
    }
  }
}

struct MacroCase {
  BoardDialect dialect;
  std::string_view text;
  bool isMacro;
};

TEST(BoardDialect, ColourMacroAtTakesOnlyAWholeMacro) {
  const MacroCase cases[] = {
      {BoardDialect::kPcBoard, "@x1e", true},   {BoardDialect::kPcBoard, "@XaF", true},
      {BoardDialect::kPcBoard, "@X0", false},   {BoardDialect::kPcBoard, "@X0G", false},
      {BoardDialect::kPcBoard, " @X0B", false}, {BoardDialect::kPcBoard, "@Y0B", false},
      {BoardDialect::kWildcat, "@1e@", true},   {BoardDialect::kWildcat, "@0B", false},
      {BoardDialect::kWildcat, "@0BX", false},  {BoardDialect::kWildcat, "@ 1@", false},
      {BoardDialect::kWildcat, "", false},
  };
  for (const MacroCase& c : cases) {
    EXPECT_EQ(ColourMacroAt(c.dialect, c.text).has_value(), c.isMacro) << c.text;
  }
}

}  // namespace
}  // namespace kv
