#include "menu/page_layout.h"

#include <cstring>
#include <string_view>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "inputs/board_dialect.h"
#include "korvanel_version.h"
#include "platform/cp437.h"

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

std::string FrameLine(const Configuration& config, const std::string& frame) {
  return config.Colour(ColourRole::kFrame) + frame + std::string(DialectOf(config.dialect).resetMacro) +
         std::string(kCrLf);
}

// The last user came from a caller: a byte the board reads as the start of a code (the
// dialect table's) and control bytes, a terminal sequence, would reach every caller's
// menu, so they show as blanks: one of the board's code bytes `a` and `b`, or a control byte.
constexpr bool Blanked(char c, char a, char b) {
  const unsigned char u = static_cast<unsigned char>(c);
  return c == a || c == b || IsControlByte(u);
}

// The usual 22 bytes, in place: a loop of a known length the compiler does many bytes at a
// time, with one compare for the boards that have one code byte (PCBoard, Wildcat).
template <bool kTwoCodeBytes, std::size_t kBytes>
void BlankInPlace(char (&bytes)[kBytes], char a, char b) {
  for (char& c : bytes) c = Blanked(c, a, kTwoCodeBytes ? b : a) ? ' ' : c;
}

void AppendRightAligned(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() > width) Fail(code::kIllegalFunctionCall);
  out.append(width - text.size(), ' ');
  out.append(text);
}

}  // namespace

PageLayout::PageLayout(const Configuration& config) {
  const DialectTable& d = DialectOf(config.dialect);
  // The table gives one or two bytes; the second defaults to the first.
  codeByte_[0] = d.callerCodeBytes.empty() ? '\0' : d.callerCodeBytes.front();
  codeByte_[1] = d.callerCodeBytes.size() > 1 ? d.callerCodeBytes[1] : codeByte_[0];
  const std::string reset(d.resetMacro);
  const std::string& frame = config.Colour(ColourRole::kFrame);
  const std::string bar = frame + std::string(kBar);

  header_ = std::string(d.creditPrefix) + std::string(d.red) + std::string(kCreditProgram) + std::string(kVersion) +
            " - " + std::string(d.cyan) + std::string(d.makerName) + reset + std::string(kCrLf);
  header_ += std::string(d.creditPrefix) + std::string(d.teal) + std::string(kCreditCompiled) +
             std::string(d.compiledTime) + " " + std::string(kCreditMaker) + std::string(kCrLf);
  header_ += FrameLine(config, Frame('\xDA', '\xC2', '\xBF'));
  const std::string_view headings[] = {"Door", "Description              ", "Last User              ", "Popularity",
                                       "Last Access"};
  for (int column = 0; column < 5; ++column) {
    const int line = ColourLine(ColourRole::kDoorHeading) + column;
    header_ += bar + config.Line(line) + std::string(headings[column]);
  }
  header_ += bar + reset + std::string(kCrLf);
  header_ += FrameLine(config, Frame('\xC3', '\xC5', '\xB4'));

  bottom_ = FrameLine(config, Frame('\xC0', '\xC1', '\xD9'));
  // A board that pages by itself gets no page-break line at all.
  if (!d.pageBreakMacro.empty()) pageBreak_ = std::string(d.pageBreakMacro) + std::string(kCrLf);

  rowPieces_ = {bar + config.Colour(ColourRole::kDoorNumber),
                bar + config.Colour(ColourRole::kDescription),
                bar + config.Colour(ColourRole::kLastUser),
                " " + bar + config.Colour(ColourRole::kPopularity) + "    ",
                bar + config.Colour(ColourRole::kAccessTime),
                " " + config.Colour(ColourRole::kAccessDate),
                bar + reset + std::string(kCrLf)};
  const std::size_t widths[] = {4, kDescriptionBytes, kLastUserBytes, 6, 5, 5};
  for (std::size_t field = 0; field < 6; ++field) {
    rowTemplate_ += rowPieces_[field];
    fieldAt_[field] = rowTemplate_.size();
    rowTemplate_.append(widths[field], ' ');
  }
  rowTemplate_ += rowPieces_[6];
}

void PageLayout::WritePageHeader(std::string& out) const { out += header_; }

void PageLayout::WriteDoorRow(std::string& out, std::uint64_t doorNumber, const DoorRecord& record) const {
  char digits[20];
  std::size_t length = 0;
  do digits[sizeof digits - ++length] = static_cast<char>('0' + doorNumber % 10);
  while ((doorNumber /= 10) != 0);
  const std::string_view door(digits + sizeof digits - length, length);

  const bool usualWidths = door.size() <= 4 && record.popularityText.size() <= 6 &&
                           record.description.size() == kDescriptionBytes && record.lastUser.size() == kLastUserBytes &&
                           record.accessTime.size() == 5 && record.accessDate.size() == 5;
  if (!usualWidths) return WriteDoorRowByPieces(out, door, record);

  const std::size_t start = out.size();
  out += rowTemplate_;
  char* row = out.data() + start;
  std::memcpy(row + fieldAt_[0] + 4 - door.size(), door.data(), door.size());
  std::memcpy(row + fieldAt_[1], record.description.data(), kDescriptionBytes);
  // Cleaned in a local copy, which the compiler can do many bytes at a time.
  char user[kLastUserBytes];
  std::memcpy(user, record.lastUser.data(), kLastUserBytes);
  if (codeByte_[0] == codeByte_[1]) {
    BlankInPlace<false>(user, codeByte_[0], codeByte_[1]);
  } else {
    BlankInPlace<true>(user, codeByte_[0], codeByte_[1]);
  }
  std::memcpy(row + fieldAt_[2], user, kLastUserBytes);
  const std::string& popularity = record.popularityText;
  std::memcpy(row + fieldAt_[3] + 6 - popularity.size(), popularity.data(), popularity.size());
  std::memcpy(row + fieldAt_[4], record.accessTime.data(), 5);
  std::memcpy(row + fieldAt_[5], record.accessDate.data(), 5);
}

// Field by field: for fields of unusual widths, and for the row that fails half-way.
void PageLayout::WriteDoorRowByPieces(std::string& out, std::string_view door, const DoorRecord& record) const {
  out += rowPieces_[0];
  AppendRightAligned(out, door, 4);
  out += rowPieces_[1];
  out += record.description;
  out += rowPieces_[2];
  const std::size_t user = out.size();
  out.append(record.lastUser);
  WriteCallerText(out.data() + user, record.lastUser);
  out += rowPieces_[3];
  AppendRightAligned(out, record.popularityText, 6);
  out += rowPieces_[4];
  out += record.accessTime;
  out += rowPieces_[5];
  out += record.accessDate;
  out += rowPieces_[6];
}

void PageLayout::WriteCallerText(char* to, std::string_view text) const {
  for (std::size_t i = 0; i < text.size(); ++i) {
    to[i] = Blanked(text[i], codeByte_[0], codeByte_[1]) ? ' ' : text[i];
  }
}

void PageLayout::WriteTableBottom(std::string& out) const { out += bottom_; }

void PageLayout::WritePageBreak(std::string& out) const { out += pageBreak_; }

}  // namespace kv
