#include "view/ansi_renderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/cp437.h"
#include "view/macro_reader.h"
#include "platform/pc_palette.h"

namespace kv::view {
namespace {

constexpr std::string_view kReset = "\x1b[0m";

// The UTF-8 form of every code page 437 byte, and the escape of every colour, worked out once.
struct Glyph {
  char bytes[4];
  std::uint32_t length;
};

const std::array<Glyph, 256>& Glyphs() {
  static const std::array<Glyph, 256> glyphs = [] {
    std::array<Glyph, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
      std::string utf8;
      AppendUtf8(utf8, Cp437ToUnicode(static_cast<unsigned char>(byte)));
      Glyph& glyph = table[static_cast<std::size_t>(byte)];
      glyph.length = static_cast<std::uint32_t>(utf8.size());
      std::memcpy(glyph.bytes, utf8.data(), utf8.size());
    }
    return table;
  }();
  return glyphs;
}

const std::array<std::string, 256>& ColourEscapes() {
  static const std::array<std::string, 256> escapes = [] {
    std::array<std::string, 256> table;
    for (int background = 0; background < 16; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        table[static_cast<std::size_t>(background * 16 + foreground)] =
            "\x1b[" + std::to_string(AnsiForeground(foreground)) + ";" + std::to_string(AnsiBackground(background)) +
            "m";
      }
    }
    return table;
  }();
  return escapes;
}

// Output goes through a fixed buffer, into a text or a stream as it fills.
class AnsiWriter {
 public:
  explicit AnsiWriter(std::string* into) : into_(into) {}
  explicit AnsiWriter(std::ostream* out) : out_(out) {}
  AnsiWriter(const AnsiWriter&) = delete;
  AnsiWriter& operator=(const AnsiWriter&) = delete;

  void Put(unsigned char byte, const std::optional<Colour>& colour) {
    if (byte == '\n') {
      EndLine();
      return;
    }
    const char text = static_cast<char>(byte);
    PutGlyphs(std::string_view(&text, 1), colour);
  }

  // Bytes of one colour with no line end among them.
  void PutGlyphs(std::string_view bytes, const std::optional<Colour>& colour) {
    if (colour != shown_) ShowColour(colour);
    while (!bytes.empty()) {
      const std::size_t piece = std::min(bytes.size(), kBufferBytes / 4);
      Room(piece * 4);
      char* at = buffer_.get() + used_;
      for (unsigned char byte : bytes.substr(0, piece)) {
        const Glyph& glyph = glyphs_[byte];
        std::memcpy(at, glyph.bytes, 4);
        at += glyph.length;
      }
      used_ = static_cast<std::size_t>(at - buffer_.get());
      bytes.remove_prefix(piece);
    }
    atLineStart_ = false;
  }

  void PageSeparator(BoardDialect board, std::size_t number, std::size_t count) {
    if (!atLineStart_) EndLine();
    Append("\x1b[0;7m ");
    Append(DialectOf(board).pageBreakMacro);
    Append(" - page " + std::to_string(number) + " of " + std::to_string(count) + " ");
    Append(kReset);
    Append("\n");
  }

  void Finish() {
    if (!atLineStart_) EndLine();
    Drain();
  }

  void EndLine() {
    if (shown_) Append(kReset);
    shown_.reset();
    Room(1);
    buffer_[used_++] = '\n';
    atLineStart_ = true;
  }

 private:
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  void ShowColour(const std::optional<Colour>& colour) {
    if (colour) {
      Append(escapes_[static_cast<std::size_t>((colour->background & 15) * 16 + (colour->foreground & 15))]);
    } else {
      Append(kReset);
    }
    shown_ = colour;
  }

  void Append(std::string_view text) {
    Room(text.size());
    if (text.size() > kBufferBytes) {
      Drain();
      Deliver(text);
      return;
    }
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }

  void Room(std::size_t bytes) {
    if (used_ + bytes > kBufferBytes) Drain();
  }

  void Drain() {
    Deliver(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

  void Deliver(std::string_view bytes) {
    if (bytes.empty()) return;
    if (into_ != nullptr) {
      into_->append(bytes);
    } else {
      out_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }

  std::string* into_ = nullptr;
  std::ostream* out_ = nullptr;
  const std::array<Glyph, 256>& glyphs_ = Glyphs();
  const std::array<std::string, 256>& escapes_ = ColourEscapes();
  std::unique_ptr<char[]> buffer_{new char[kBufferBytes]};
  std::size_t used_ = 0;
  std::optional<Colour> shown_;
  bool atLineStart_ = true;
};

// The file's events straight into the writer, the pages not asked for left out.
class StreamEvents final : public MenuEvents {
 public:
  StreamEvents(AnsiWriter& out, BoardDialect board, std::size_t pageCount, std::optional<int> onlyPage)
      : out_(out), board_(board), pageCount_(pageCount), onlyPage_(onlyPage) {}

  void Text(std::string_view bytes) override {
    if (!Shown()) return;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      std::size_t end = pos;
      while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
      if (end > pos) out_.PutGlyphs(bytes.substr(pos, end - pos), colour_);
      if (end == bytes.size()) break;
      out_.EndLine();
      pos = end + LineEndLength(bytes.substr(end));
    }
  }
  void SetColour(Colour colour) override { colour_ = colour; }
  void BreakPage() override {
    ++page_;
    if (!onlyPage_) out_.PageSeparator(board_, page_, pageCount_);
  }

 private:
  bool Shown() const { return !onlyPage_ || static_cast<std::size_t>(*onlyPage_) == page_; }

  AnsiWriter& out_;
  BoardDialect board_;
  std::size_t pageCount_;
  std::optional<int> onlyPage_;
  std::optional<Colour> colour_;
  std::size_t page_ = 1;
};

}  // namespace

std::string RenderAnsi(const MenuScreen& screen, std::optional<int> onlyPage) {
  std::string text;
  AnsiWriter out(&text);
  bool first = true;
  for (const Page& page : screen.pages) {
    if (onlyPage && page.number != *onlyPage) continue;
    if (!first) out.PageSeparator(screen.board, static_cast<std::size_t>(page.number), screen.pages.size());
    first = false;
    for (const TextRun& run : page.runs) {
      for (char byte : run.text) out.Put(static_cast<unsigned char>(byte), run.colour);
    }
  }
  out.Finish();
  return text;
}

void StreamAnsi(std::string_view bytes, BoardDialect board, std::size_t pageCount, std::optional<int> onlyPage,
                std::ostream& out) {
  AnsiWriter writer(&out);
  StreamEvents events(writer, board, pageCount, onlyPage);
  ScanMenu(bytes, board, events);
  writer.Finish();
}

}  // namespace kv::view
