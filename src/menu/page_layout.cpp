#include "menu/page_layout.h"

#include <string_view>

#include "errors/code_table.h"
#include "errors/failure.h"

namespace kv {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kBar = "\xB3";

// A frame line: its left end, the five column rules joined by `joint`, its right end.
std::string Frame(char left, char joint, char right) {
  std::string line(1, left);
  const int widths[] = {4, 25, 23, 10, 11};
  for (int i = 0; i < 5; ++i) {
    line.append(static_cast<std::size_t>(widths[i]), '\xC4');
    line += i < 4 ? joint : right;
  }
  return line;
}

const std::string& TableTop() {
  static const std::string line = Frame('\xDA', '\xC2', '\xBF');
  return line;
}
const std::string& TableSeparator() {
  static const std::string line = Frame('\xC3', '\xC5', '\xB4');
  return line;
}
const std::string& TableBottom() {
  static const std::string line = Frame('\xC0', '\xC1', '\xD9');
  return line;
}

void AppendRightAligned(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() > width) Fail(code::kIllegalFunctionCall);
  out.append(width - text.size(), ' ');
  out.append(text);
}

// The last user came from a caller: "@" would start a board macro and control bytes a
// terminal sequence in every caller's menu, so both show as blanks.
void AppendCallerText(std::string& out, std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    out += (c == '@' || byte < 0x20 || byte == 0x7F) ? ' ' : c;
  }
}

void AppendFrameLine(std::string& out, const Configuration& config, const std::string& frame) {
  out += config.Line(4);
  out += frame;
  out += config.resetMacro;
  out += kCrLf;
}

}  // namespace

void WritePageHeader(std::string& out, const Configuration& config) {
  const DialectTable& d = DialectOf(config.dialect);
  out += d.creditPrefix;
  out += d.red;
  out += "Korvanel v2.3 - ";
  out += d.cyan;
  out += d.makerName;
  out += config.resetMacro;
  out += kCrLf;

  out += d.creditPrefix;
  out += d.teal;
  out += "Compiled 11-28-92 ";
  out += d.compiledTime;
  out += " Orvid Software";
  out += kCrLf;

  AppendFrameLine(out, config, TableTop());

  const std::string& frame = config.Line(4);
  const std::string_view headings[] = {"Door", "Description              ", "Last User              ",
                                       "Popularity", "Last Access"};
  for (int column = 0; column < 5; ++column) {
    out += frame;
    out += kBar;
    out += config.Line(5 + column);
    out += headings[column];
  }
  out += frame;
  out += kBar;
  out += config.resetMacro;
  out += kCrLf;

  AppendFrameLine(out, config, TableSeparator());
}

void WriteDoorRow(std::string& out, const Configuration& config, std::uint64_t doorNumber,
                  const DoorRecord& record) {
  const std::string& frame = config.Line(4);
  char digits[24];
  std::size_t length = 0;
  do digits[sizeof digits - ++length] = static_cast<char>('0' + doorNumber % 10);
  while ((doorNumber /= 10) != 0);

  out += frame;
  out += kBar;
  out += config.Line(10);
  AppendRightAligned(out, std::string_view(digits + sizeof digits - length, length), 4);
  out += frame;
  out += kBar;
  out += config.Line(11);
  out += record.description;
  out += frame;
  out += kBar;
  out += config.Line(12);
  AppendCallerText(out, record.lastUser);
  out += ' ';
  out += frame;
  out += kBar;
  out += config.Line(13);
  out += "    ";
  AppendRightAligned(out, record.popularityText, 6);
  out += frame;
  out += kBar;
  out += config.Line(14);
  out += record.accessTime;
  out += ' ';
  out += config.Line(15);
  out += record.accessDate;
  out += frame;
  out += kBar;
  out += config.resetMacro;
  out += kCrLf;
}

void WriteTableBottom(std::string& out, const Configuration& config) {
  AppendFrameLine(out, config, TableBottom());
}

void WritePageBreak(std::string& out, const Configuration& config) {
  out += DialectOf(config.dialect).pageBreakMacro;
  out += kCrLf;
}

}  // namespace kv
