// korvanel-view's macro reader over fuzzed menu bytes, for every board. It must never fail,
// and what it gives must be a screen: pages numbered from 1, no empty runs, neighbouring
// runs in different colours, colours inside the palette, no line-end bytes but '\n', nothing
// from behind the end-of-file mark, and never more text than the file held.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "view/macro_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view shown = kv::view::ShownPart(bytes);
  KVFUZZ_CHECK(shown.size() <= bytes.size() && shown.find('\x1A') == std::string_view::npos);

  for (kv::BoardDialect board : kv::kBoardDialects) {
    const kv::view::MenuScreen screen = kv::view::ReadMenu(bytes, board);
    KVFUZZ_CHECK(screen.board == board);
    KVFUZZ_CHECK(!screen.pages.empty());
    std::size_t textBytes = 0;
    std::string all;
    for (std::size_t p = 0; p < screen.pages.size(); ++p) {
      const kv::view::Page& page = screen.pages[p];
      KVFUZZ_CHECK(page.number == static_cast<int>(p) + 1);
      for (std::size_t r = 0; r < page.runs.size(); ++r) {
        const auto& run = page.runs[r];
        KVFUZZ_CHECK(!run.text.empty());
        if (r > 0) KVFUZZ_CHECK(!(run.colour == page.runs[r - 1].colour));
        if (run.colour) KVFUZZ_CHECK(run.colour->background < 16 && run.colour->foreground < 16);
        KVFUZZ_CHECK(run.text.find('\r') == std::string::npos);
        KVFUZZ_CHECK(run.text.find('\x1A') == std::string::npos);
        textBytes += run.text.size();
        all += run.text;
      }
    }
    KVFUZZ_CHECK(textBytes <= shown.size());

    // With no macro in it (no byte a code of the board starts with: "@" on PCBoard and
    // Wildcat), the file is its own text on one page, line ends made '\n'.
    if (shown.find_first_of(kv::DialectOf(board).codeStarts) == std::string_view::npos) {
      std::string plain;
      for (std::size_t i = 0; i < shown.size();) {
        if (std::size_t end = kv::view::LineEndLength(shown.substr(i))) {
          plain += '\n';
          i += end;
        } else {
          plain += shown[i++];
        }
      }
      KVFUZZ_CHECK(screen.pages.size() == 1);
      KVFUZZ_CHECK(all == plain);
    }
  }
  return 0;
}
