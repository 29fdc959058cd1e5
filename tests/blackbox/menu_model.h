// The doors-menu file a run is expected to write, composed line by line from the layout.
#pragma once

#include <vector>

#include "board.h"

namespace bb {

struct MenuRow {
  unsigned number = 0;
  Bytes description;  // 25 bytes
  Bytes lastUser;     // 22 bytes, as the menu shows it
  Bytes popularity;   // decimal text
  Bytes time;         // HH:MM
  Bytes date;         // MM-DD
};

// The row a door shows: fields as stored, the last user with "@" and control bytes blanked.
MenuRow RowOf(unsigned number, const Door& door);
// The row of a door whose text is short of 54 bytes (or lies past the end of the file).
MenuRow EmptyRow(unsigned number);

class MenuModel {
 public:
  explicit MenuModel(const Config& config);

  Bytes PageHeader() const;
  Bytes DoorRow(const MenuRow& row) const;
  Bytes TableBottom() const;
  Bytes PageBreak() const;
  // "@CLS@", then pages of 16 rows; an empty list still gives one page.
  Bytes Whole(const std::vector<MenuRow>& rows) const;

 private:
  const Bytes& L(int n) const { return config_.Line(n); }
  Bytes Reset() const { return pcb_ ? "@X0F" : "@0F@"; }
  Config config_;
  bool pcb_;
};

}  // namespace bb
