#include "menu_model.h"

#include <cstdio>

namespace bb {
namespace {

Bytes Frame(char left, char tee, char right) {
  return Bytes(1, left) + Rule(4) + tee + Rule(25) + tee + Rule(23) + tee + Rule(10) + tee + Rule(11) + right;
}

Bytes RightAligned(const Bytes& text, std::size_t width) {
  return Bytes(width > text.size() ? width - text.size() : 0, ' ') + text;
}

Bytes TwoDigits(int a, char joint, int b) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%c%02d", a, joint, b);
  return text;
}

}  // namespace

MenuRow RowOf(unsigned number, const Door& door) {
  MenuRow row;
  row.number = number;
  row.description = Padded(door.description, 25);
  row.lastUser = Padded(door.lastUser, 22);
  for (char& c : row.lastUser) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '@' || u < 0x20 || u == 0x7F) c = ' ';
  }
  row.popularity = std::to_string(door.popularity);
  row.time = TwoDigits(door.hour, ':', door.minute);
  row.date = TwoDigits(door.month, '-', door.day);
  return row;
}

MenuRow EmptyRow(unsigned number) {
  return MenuRow{number, Bytes(25, ' '), Bytes(22, ' '), "0", "00:00", "00-00"};
}

MenuModel::MenuModel(const Config& config) : config_(config), pcb_(false) {
  Bytes upper = config.Line(1);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  pcb_ = upper == "PCB";
}

Bytes MenuModel::PageHeader() const {
  Bytes out;
  if (pcb_) {
    out += "@POFF@@X0CKorvanel v2.3 - @X0BOrvid Software@X0F\r\n";
    out += "@POFF@@X03Compiled 11-28-92 10:23am Orvid Software\r\n";
  } else {
    out += "@NOPAUSE@@0C@Korvanel v2.3 - @0B@ORVID SOFTWARE@0F@\r\n";
    out += "@NOPAUSE@@03@Compiled 11-28-92 10.23am Orvid Software\r\n";
  }
  out += L(4) + Frame('\xDA', '\xC2', '\xBF') + Reset() + "\r\n";
  out += L(4) + "\xB3" + L(5) + "Door" + L(4) + "\xB3" + L(6) + "Description              " + L(4) + "\xB3" +
         L(7) + "Last User              " + L(4) + "\xB3" + L(8) + "Popularity" + L(4) + "\xB3" + L(9) +
         "Last Access" + L(4) + "\xB3" + Reset() + "\r\n";
  out += L(4) + Frame('\xC3', '\xC5', '\xB4') + Reset() + "\r\n";
  return out;
}

Bytes MenuModel::DoorRow(const MenuRow& row) const {
  return L(4) + "\xB3" + L(10) + RightAligned(std::to_string(row.number), 4) + L(4) + "\xB3" + L(11) +
         row.description + L(4) + "\xB3" + L(12) + row.lastUser + " " + L(4) + "\xB3" + L(13) + "    " +
         RightAligned(row.popularity, 6) + L(4) + "\xB3" + L(14) + row.time + " " + L(15) + row.date + L(4) +
         "\xB3" + Reset() + "\r\n";
}

Bytes MenuModel::TableBottom() const { return L(4) + Frame('\xC0', '\xC1', '\xD9') + Reset() + "\r\n"; }

Bytes MenuModel::PageBreak() const { return pcb_ ? "@MORE@\r\n" : "@PAUSE@\r\n"; }

Bytes MenuModel::Whole(const std::vector<MenuRow>& rows) const {
  // Pages of 16 rows; a page break and a new page only when a row is left for it.
  Bytes out = "@CLS@" + PageHeader();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0 && i % 16 == 0) out += TableBottom() + PageBreak() + PageHeader();
    out += DoorRow(rows[i]);
  }
  return out + TableBottom();
}

}  // namespace bb
