#include "menu/sauce_record.h"

#include <algorithm>
#include <cstdio>

namespace kv {
namespace {

// Little-endian, as every number of the record.
void AppendNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void AppendText(std::string& out, std::string_view text, std::size_t width) {
  out.append(text.substr(0, width));
  out.append(width - std::min(width, text.size()), ' ');
}

}  // namespace

// The layout of SAUCE 00 (ACiD's "Standard Architecture for Universal Comment Extensions",
// www.acid.org/info/sauce/sauce.htm): ID "SAUCE", version "00", title 35, author 20, group
// 20, date 8 (CCYYMMDD), file size 4, data type 1 (1: character), file type 1 (1: ANSi),
// TInfo1 2 (width), TInfo2 2 (lines), TInfo3 2, TInfo4 2, comments 1, flags 1 (bit 0, the
// iCE colours: blink shows as a bright background; 0: blink), TInfoS 22 (font name, zeros:
// the default). Text fields are filled with blanks, numbers too large for their field are 0
// ("not given").
std::string SauceRecord(std::uint64_t fileSize, std::uint64_t lines, const ClockReading& date, bool iceColours) {
  std::string out = "\x1A";
  out += "SAUCE00";
  AppendText(out, "Doors", 35);
  AppendText(out, "", 20);
  AppendText(out, "", 20);
  char day[16];
  std::snprintf(day, sizeof day, "%04d%02d%02d", date.year % 10000, date.month % 100, date.day % 100);
  AppendText(out, day, 8);
  AppendNumber(out, fileSize <= 0xFFFFFFFFu ? fileSize : 0, 4);
  AppendNumber(out, 1, 1);
  AppendNumber(out, 1, 1);
  AppendNumber(out, 80, 2);
  AppendNumber(out, lines <= 0xFFFFu ? lines : 0, 2);
  AppendNumber(out, 0, 2);
  AppendNumber(out, 0, 2);
  AppendNumber(out, 0, 1);
  AppendNumber(out, iceColours ? 1 : 0, 1);
  out.append(22, '\0');
  return out;
}

}  // namespace kv
