#include "view/html_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "view/macro_reader.h"

namespace kv::view {
namespace {

// A two-page Wildcat menu: uncoloured text, nested colours, a box line, an unknown macro,
// text that HTML must escape, and a truncated macro at the very end.
const std::string kWildcatMenu =
    "@CLS@@NOPAUSE@Doors\r\n"
    "@09@\xDA\xC4\xBF@0E@ <@1F@new@0E@> & @USER@\r\n"
    "@PAUSE@\r\n"
    "@NOPAUSE@\xC0\xC4\xD9@0";

TEST(HtmlRenderer, WritesTheWholePageExactly) {
  const std::string expected =
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>DOORS.MNU</title>\n"
      "<style>\n"
      "body { background: #303030; color: #FFFFFF; font-family: sans-serif; }\n"
      "pre { background: #000000; color: #AAAAAA; display: inline-block; margin: 0; "
      "padding: 0.5em; font-family: \"DejaVu Sans Mono\", Consolas, monospace; "
      "line-height: 1.1; }\n"
      ".f0 { color: #000000; } .b0 { background: #000000; }\n"
      ".f1 { color: #0000AA; } .b1 { background: #0000AA; }\n"
      ".f2 { color: #00AA00; } .b2 { background: #00AA00; }\n"
      ".f3 { color: #00AAAA; } .b3 { background: #00AAAA; }\n"
      ".f4 { color: #AA0000; } .b4 { background: #AA0000; }\n"
      ".f5 { color: #AA00AA; } .b5 { background: #AA00AA; }\n"
      ".f6 { color: #AA5500; } .b6 { background: #AA5500; }\n"
      ".f7 { color: #AAAAAA; } .b7 { background: #AAAAAA; }\n"
      ".f8 { color: #555555; } .b8 { background: #555555; }\n"
      ".f9 { color: #5555FF; } .b9 { background: #5555FF; }\n"
      ".f10 { color: #55FF55; } .b10 { background: #55FF55; }\n"
      ".f11 { color: #55FFFF; } .b11 { background: #55FFFF; }\n"
      ".f12 { color: #FF5555; } .b12 { background: #FF5555; }\n"
      ".f13 { color: #FF55FF; } .b13 { background: #FF55FF; }\n"
      ".f14 { color: #FFFF55; } .b14 { background: #FFFF55; }\n"
      ".f15 { color: #FFFFFF; } .b15 { background: #FFFFFF; }\n"
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<h1>DOORS.MNU (Wildcat)</h1>\n"
      "<section class=\"page\" id=\"page-1\">\n"
      "<h2>Page 1 of 2</h2>\n"
      "<pre>Doors\n"
      "<span class=\"b0 f9\">\u250C\u2500\u2510</span>"
      "<span class=\"b0 f14\"> &lt;</span>"
      "<span class=\"b1 f15\">new</span>"
      "<span class=\"b0 f14\">&gt; &amp; @USER@</span>\n"
      "</pre>\n"
      "</section>\n"
      "<section class=\"page\" id=\"page-2\">\n"
      "<h2>Page 2 of 2</h2>\n"
      "<pre><span class=\"b0 f14\">\u2514\u2500\u2518@0</span></pre>\n"
      "</section>\n"
      "</body>\n"
      "</html>\n";
  EXPECT_EQ(RenderHtml(ReadMenu(kWildcatMenu, BoardDialect::kWildcat), "DOORS.MNU"), expected);
}

std::string Body(const std::string& html) {
  const std::size_t start = html.find("<body>\n");
  const std::size_t end = html.find("</body>");
  return html.substr(start + 7, end - start - 7);
}

TEST(HtmlRenderer, OnePageKeepsItsNumberAndTheColourBeforeIt) {
  EXPECT_EQ(Body(RenderHtml(ReadMenu(kWildcatMenu, BoardDialect::kWildcat), "DOORS.MNU", 2)),
            "<h1>DOORS.MNU (Wildcat)</h1>\n"
            "<section class=\"page\" id=\"page-2\">\n"
            "<h2>Page 2 of 2</h2>\n"
            "<pre><span class=\"b0 f14\">\u2514\u2500\u2518@0</span></pre>\n"
            "</section>\n");
}

TEST(HtmlRenderer, FileWithoutMacrosIsOnePlainBlock) {
  EXPECT_EQ(Body(RenderHtml(ReadMenu("A <b>\r\n\r\nC\r\n", BoardDialect::kPcBoard), "m.txt")),
            "<h1>m.txt (PCBoard)</h1>\n"
            "<section class=\"page\" id=\"page-1\">\n"
            "<h2>Page 1 of 1</h2>\n"
            "<pre>A &lt;b&gt;\n\nC\n</pre>\n"
            "</section>\n");
}

TEST(HtmlRenderer, ColourRunOverSeveralLinesIsOneSpanALine) {
  EXPECT_EQ(Body(RenderHtml(ReadMenu("@X1Eab\r\n\r\ncd", BoardDialect::kPcBoard), "m")),
            "<h1>m (PCBoard)</h1>\n"
            "<section class=\"page\" id=\"page-1\">\n"
            "<h2>Page 1 of 1</h2>\n"
            "<pre><span class=\"b1 f14\">ab</span>\n\n<span class=\"b1 f14\">cd</span></pre>\n"
            "</section>\n");
}

TEST(HtmlRenderer, TitleIsEscapedAndBadUtf8Replaced) {
  const std::string html = RenderHtml(ReadMenu("", BoardDialect::kPcBoard), "a\"<&\xFF.MNU");
  EXPECT_NE(html.find("<title>a&quot;&lt;&amp;\uFFFD.MNU</title>"), std::string::npos) << html;
}

}  // namespace
}  // namespace kv::view
