#pragma once
// KORVANEL.CFG as the tests write it, and the doors-menu file a run is expected to write,
// composed line by line from the layout.

#include <array>
#include <vector>

#include "bytes.h"
#include "door_database.h"

namespace kv::support {

struct Config {
  std::array<Bytes, 15> lines;
  const Bytes& Line(int n) const { return lines[static_cast<std::size_t>(n - 1)]; }
  Bytes& Line(int n) { return lines[static_cast<std::size_t>(n - 1)]; }
  // Every line followed by CR LF.
  Bytes Text() const;
  // The first 15 of `lines` (missing ones empty).
  static Config FromLines(const std::vector<Bytes>& lines);
  // The tests' board: PCB (or WILDCAT), the menu path, line 3 as given, and a colour macro
  // of its own on each of lines 4 to 15 (blue background, another foreground on every
  // line), so a macro in the wrong place shows.
  static Config DistinctColours(bool pcboard, const Bytes& menuPath, const Bytes& line3);
};

struct MenuRow {
  unsigned number = 0;
  Bytes description;  // 25 bytes
  Bytes lastUser;     // 22 bytes, as the menu shows it
  Bytes popularity;   // decimal text
  Bytes time;         // HH:MM
  Bytes date;         // MM-DD
};

// The row a door shows: fields as stored, the last user with "@" and control bytes blanked
// (the boards that read pipe codes blank its "|" too: MenuModel::DoorRow).
MenuRow RowOf(unsigned number, const Door& door);
// The row of a door whose text is short of 54 bytes (or lies past the end of the file).
MenuRow EmptyRow(unsigned number);

class MenuModel {
 public:
  explicit MenuModel(const Config& config);

  // A frame line of the table (no line end): its ends and the joints between the columns.
  Bytes FrameLine(char left, char joint, char right) const;
  Bytes PageHeader() const;
  Bytes DoorRow(const MenuRow& row) const;
  Bytes TableBottom() const;
  Bytes PageBreak() const;
  // "@CLS@" (or the board's screen clear), then pages of 16 rows; an empty list still gives
  // one page. An ANSI menu ends with its SAUCE record, dated sauceDate.
  Bytes Whole(const std::vector<MenuRow>& rows) const;
  // 0x1A and the SAUCE record of an ANSI menu of `fileSize` bytes and `lines` lines; its
  // iCE flag set when a colour line leaves a bright background (blink).
  Bytes Sauce(std::size_t fileSize, std::size_t lines) const;

  Bytes sauceDate = "20240314";  // CCYYMMDD: the tests' frozen clock

 private:
  // The boards as line 1 selects them: exactly PCB, ANSI, MYSTIC, SYNCHRONET, WWIV; else
  // Wildcat.
  enum class Board { kPcb, kWildcat, kAnsi, kMystic, kSynchronet, kWwiv };
  bool AnsiCodes() const { return board_ == Board::kAnsi || board_ == Board::kWwiv; }
  bool IceColours() const;
  const Bytes& L(int n) const { return config_.Line(n); }
  Bytes Reset() const;
  Config config_;
  Board board_ = Board::kWildcat;
};

}  // namespace kv::support
