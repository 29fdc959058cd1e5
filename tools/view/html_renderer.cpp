#include "view/html_renderer.h"

#include "platform/cp437.h"
#include "platform/pc_palette.h"

namespace kv::view {
namespace {

void AppendEscaped(std::string& out, char32_t codePoint) {
  switch (codePoint) {
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '&': out += "&amp;"; break;
    case '"': out += "&quot;"; break;
    default: AppendUtf8(out, codePoint);
  }
}

std::string EscapedTitle(std::string_view title) {
  std::string out;
  std::size_t pos = 0;
  while (pos < title.size()) {
    auto codePoint = NextUtf8(title, pos);
    if (!codePoint) ++pos;  // skip one byte of a malformed sequence
    AppendEscaped(out, codePoint.value_or(0xFFFD));
  }
  return out;
}

std::string StyleSheet() {
  std::string css =
      "body { background: #303030; color: #FFFFFF; font-family: sans-serif; }\n"
      "pre { background: #000000; color: #AAAAAA; display: inline-block; margin: 0; "
      "padding: 0.5em; font-family: \"DejaVu Sans Mono\", Consolas, monospace; "
      "line-height: 1.1; }\n";
  for (int colour = 0; colour < 16; ++colour) {
    const std::string n = std::to_string(colour);
    const std::string value(CssColour(colour));
    css += ".f" + n + " { color: " + value + "; } .b" + n + " { background: " + value + "; }\n";
  }
  return css;
}

// One stretch of a line in one colour.
void AppendSegment(std::string& out, std::string_view bytes, const std::optional<Colour>& colour) {
  if (bytes.empty()) return;
  if (colour) {
    out += "<span class=\"b" + std::to_string(colour->background) + " f" + std::to_string(colour->foreground) + "\">";
  }
  for (unsigned char byte : bytes) AppendEscaped(out, Cp437ToUnicode(byte));
  if (colour) out += "</span>";
}

// Spans close at every line end, so each line of the block reads on its own.
void AppendPage(std::string& out, const Page& page) {
  for (const TextRun& run : page.runs) {
    std::string_view text = run.text;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
      AppendSegment(out, text.substr(0, end), run.colour);
      out += '\n';
      text.remove_prefix(end + 1);
    }
    AppendSegment(out, text, run.colour);
  }
}

}  // namespace

std::string RenderHtml(const MenuScreen& screen, std::string_view title, std::optional<int> onlyPage) {
  const std::string name = EscapedTitle(title);
  const std::string pageCount = std::to_string(screen.pages.size());
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + name +
                    "</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n<h1>" + name + " (" +
                    std::string(DialectOf(screen.board).name) + ")</h1>\n";
  for (const Page& page : screen.pages) {
    if (onlyPage && page.number != *onlyPage) continue;
    const std::string number = std::to_string(page.number);
    out +=
        "<section class=\"page\" id=\"page-" + number + "\">\n<h2>Page " + number + " of " + pageCount + "</h2>\n<pre>";
    AppendPage(out, page);
    out += "</pre>\n</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace kv::view
