#include "platform/text_output.h"

#include "platform/pc_palette.h"

namespace kv {
namespace {

// ANSI colour n (red-green-blue order) as a PC colour (blue-green-red).
constexpr unsigned PcOf(unsigned ansi) { return static_cast<unsigned>(PcOfAnsi(static_cast<int>(ansi))); }

unsigned Apply(unsigned attribute, unsigned code, unsigned original) {
  const unsigned foreground = attribute & 0x0F, background = attribute & 0xF0;
  if (code == 0) return original;
  if (code == 7) return (foreground << 4) | (background >> 4);
  if (code == 39) return background | (original & 0x0F);
  if (code == 49) return foreground | (original & 0xF0);
  if (code >= 30 && code <= 37) return background | PcOf(code - 30);
  if (code >= 90 && code <= 97) return background | PcOf(code - 90) | 0x08;
  if (code >= 40 && code <= 47) return foreground | (PcOf(code - 40) << 4);
  if (code >= 100 && code <= 107) return foreground | ((PcOf(code - 100) | 0x08) << 4);
  return attribute;  // nothing the tools write
}

}  // namespace

unsigned ApplySgr(unsigned attribute, std::string_view parameters, unsigned original) {
  unsigned code = 0;
  for (char c : parameters) {
    if (c == ';') {
      attribute = Apply(attribute, code, original);
      code = 0;
    } else if (c >= '0' && c <= '9') {
      code = code * 10 + static_cast<unsigned>(c - '0');
    }
  }
  return Apply(attribute, code, original);
}

ConsoleTextScope::ConsoleTextScope(std::ostream& stream, StandardStream which)
    : stream_(stream), buffer_(ConsoleTextBuffer(which)) {
  if (buffer_) plain_ = stream_.rdbuf(buffer_.get());
}

ConsoleTextScope::~ConsoleTextScope() {
  if (!buffer_) return;
  stream_.flush();
  stream_.rdbuf(plain_);
}

}  // namespace kv
