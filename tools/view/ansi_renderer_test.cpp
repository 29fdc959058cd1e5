#include "view/ansi_renderer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "view/macro_reader.h"

namespace kv::view {
namespace {

// Both ways of rendering, which must agree: the screen's and the stream's.
std::string Ansi(std::string_view file, BoardDialect board = BoardDialect::kPcBoard,
                 std::optional<int> page = std::nullopt) {
  const std::string rendered = RenderAnsi(ReadMenu(file, board), page);
  std::ostringstream streamed;
  StreamAnsi(file, board, CountPages(file, board), page, streamed);
  EXPECT_EQ(streamed.str(), rendered);
  return rendered;
}

// PC colour order is not ANSI order: 1 is blue, 3 cyan, 4 red, 6 brown; 8-15 are bright.
TEST(AnsiRenderer, MapsEveryPcForegroundColour) {
  EXPECT_EQ(Ansi("@X000@X011@X022@X033@X044@X055@X066@X077"
                 "@X088@X099@X0AA@X0BB@X0CC@X0DD@X0EE@X0FF"),
            "\x1b[30;40m0\x1b[34;40m1\x1b[32;40m2\x1b[36;40m3"
            "\x1b[31;40m4\x1b[35;40m5\x1b[33;40m6\x1b[37;40m7"
            "\x1b[90;40m8\x1b[94;40m9\x1b[92;40mA\x1b[96;40mB"
            "\x1b[91;40mC\x1b[95;40mD\x1b[93;40mE\x1b[97;40mF\x1b[0m\n");
}

TEST(AnsiRenderer, MapsEveryPcBackgroundColour) {
  EXPECT_EQ(Ansi("@00@0@10@1@20@2@30@3@40@4@50@5@60@6@70@7"
                 "@80@8@90@9@A0@A@B0@B@C0@C@D0@D@E0@E@F0@F",
                 BoardDialect::kWildcat),
            "\x1b[30;40m0\x1b[30;44m1\x1b[30;42m2\x1b[30;46m3"
            "\x1b[30;41m4\x1b[30;45m5\x1b[30;43m6\x1b[30;47m7"
            "\x1b[30;100m8\x1b[30;104m9\x1b[30;102mA\x1b[30;106mB"
            "\x1b[30;101mC\x1b[30;105mD\x1b[30;103mE\x1b[30;107mF\x1b[0m\n");
}

// Every line sets its colour afresh and resets it before its line end.
TEST(AnsiRenderer, EachLineStandsAlone) {
  EXPECT_EQ(Ansi("@X0BA\r\n\r\nB@X07\r\nC"), "\x1b[96;40mA\x1b[0m\n\n\x1b[96;40mB\x1b[0m\n\x1b[37;40mC\x1b[0m\n");
}

TEST(AnsiRenderer, ShowsCodePage437AsUtf8AndNeverPassesControlsThrough) {
  // Box corners and lines, a smiley, the escape byte as its arrow glyph, NUL as a blank.
  EXPECT_EQ(Ansi(std::string("\xDA\xC4\xBF\xB3\x01\x1b[2J\x00!", 11)), "\u250C\u2500\u2510\u2502\u263A\u2190[2J !\n");
}

const std::string kThreePages =
    "@X0Bone\r\n"
    "@MORE@\r\n"
    "two @X4Fred\r\n"
    "@MORE@\r\n"
    "three";

TEST(AnsiRenderer, SeparatesPagesWithAMarkedLine) {
  EXPECT_EQ(Ansi(kThreePages),
            "\x1b[96;40mone\x1b[0m\n"
            "\x1b[0;7m @MORE@ - page 2 of 3 \x1b[0m\n"
            "\x1b[96;40mtwo \x1b[97;41mred\x1b[0m\n"
            "\x1b[0;7m @MORE@ - page 3 of 3 \x1b[0m\n"
            "\x1b[97;41mthree\x1b[0m\n");
}

TEST(AnsiRenderer, OnePageStartsInTheColourLeftByTheOnesBefore) {
  EXPECT_EQ(Ansi(kThreePages, BoardDialect::kPcBoard, 2), "\x1b[96;40mtwo \x1b[97;41mred\x1b[0m\n");
  EXPECT_EQ(Ansi(kThreePages, BoardDialect::kPcBoard, 3), "\x1b[97;41mthree\x1b[0m\n");
}

TEST(AnsiRenderer, BreakInsideALineEndsTheLineFirst) {
  EXPECT_EQ(Ansi("ab@PAUSE@cd", BoardDialect::kWildcat), "ab\n\x1b[0;7m @PAUSE@ - page 2 of 2 \x1b[0m\ncd\n");
}

TEST(AnsiRenderer, EmptyLastPageStillGetsItsSeparator) {
  EXPECT_EQ(Ansi("one\r\n@MORE@\r\n"), "one\n\x1b[0;7m @MORE@ - page 2 of 2 \x1b[0m\n");
}

}  // namespace
}  // namespace kv::view
