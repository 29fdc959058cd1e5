#include "view/ansi_renderer.h"

#include <utility>

#include "platform/cp437.h"
#include "view/pc_palette.h"

namespace kv::view {
namespace {

constexpr std::string_view kReset = "\x1b[0m";

class AnsiWriter {
 public:
  void Put(unsigned char byte, const std::optional<Colour>& colour) {
    if (byte == '\n') {
      EndLine();
      return;
    }
    if (colour != shown_) {
      if (colour) {
        out_ += "\x1b[" + std::to_string(AnsiForeground(colour->foreground)) + ";" +
                std::to_string(AnsiBackground(colour->background)) + "m";
      } else {
        out_ += kReset;
      }
      shown_ = colour;
    }
    AppendUtf8(out_, Cp437ToUnicode(byte));
    atLineStart_ = false;
  }

  void PageSeparator(const MenuScreen& screen, const Page& next) {
    if (!atLineStart_) EndLine();
    out_ += "\x1b[0;7m ";
    out_ += MacrosOf(screen.board).pageBreak;
    out_ += " - page " + std::to_string(next.number) + " of " +
            std::to_string(screen.pages.size()) + " ";
    out_ += kReset;
    out_ += '\n';
  }

  std::string Finish() {
    if (!atLineStart_) EndLine();
    return std::move(out_);
  }

 private:
  void EndLine() {
    if (shown_) out_ += kReset;
    shown_.reset();
    out_ += '\n';
    atLineStart_ = true;
  }

  std::string out_;
  std::optional<Colour> shown_;
  bool atLineStart_ = true;
};

}  // namespace

std::string RenderAnsi(const MenuScreen& screen, std::optional<int> onlyPage) {
  AnsiWriter out;
  bool first = true;
  for (const Page& page : screen.pages) {
    if (onlyPage && page.number != *onlyPage) continue;
    if (!first) out.PageSeparator(screen, page);
    first = false;
    for (const TextRun& run : page.runs) {
      for (char byte : run.text) out.Put(static_cast<unsigned char>(byte), run.colour);
    }
  }
  return out.Finish();
}

}  // namespace kv::view
