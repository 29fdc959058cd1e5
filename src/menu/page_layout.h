#pragma once
// Every line of the doors-menu file: page header, door row, table bottom, page break.
// Each appends one whole line, CR LF included, to `out`. The fixed pieces of a line
// (macros, bars, blanks) are joined once per pass, so a row costs little more than its
// six fields.

#include <array>
#include <cstdint>
#include <string>

#include "doordb/door_record.h"
#include "inputs/configuration.h"

namespace kv {

class PageLayout {
 public:
  explicit PageLayout(const Configuration& config);

  static constexpr int kHeaderLines = 5;
  void WritePageHeader(std::string& out) const;
  // Code 5 when the door number is wider than 4 or the popularity wider than 6; `out`
  // then holds the row as far as it got.
  void WriteDoorRow(std::string& out, std::uint64_t doorNumber, const DoorRecord& record) const;
  void WriteTableBottom(std::string& out) const;
  // Nothing on a board that pages by itself.
  void WritePageBreak(std::string& out) const;
  int PageBreakLines() const { return pageBreak_.empty() ? 0 : 1; }

 private:
  std::string header_;
  std::string bottom_;
  std::string pageBreak_;
  void WriteDoorRowByPieces(std::string& out, std::string_view door, const DoorRecord& record) const;
  // The caller's text as the menu shows it, written over `to`.
  void WriteCallerText(char* to, std::string_view text) const;
  std::array<char, 2> codeByte_{};  // a caller's bytes written as blanks, besides control bytes

  // What stands before each of the row's six fields, and after the last.
  std::array<std::string, 7> rowPieces_;
  // The whole row with blank fields, and where each field goes in it: a row with fields of
  // the usual widths is this, copied, with the fields written over it.
  std::string rowTemplate_;
  std::array<std::size_t, 6> fieldAt_{};
};

}  // namespace kv
