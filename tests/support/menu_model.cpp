#include "menu_model.h"

#include <cstdio>
#include <string>

namespace kv::support {
namespace {

Bytes RightAligned(const Bytes& text, std::size_t width) {
  return Bytes(width > text.size() ? width - text.size() : 0, ' ') + text;
}

Bytes TwoDigits(int a, char joint, int b) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%c%02d", a, joint, b);
  return text;
}

}  // namespace

Bytes Config::Text() const { return CrLfLines({lines.begin(), lines.end()}); }

Config Config::FromLines(const std::vector<Bytes>& lines) {
  Config config;
  for (std::size_t i = 0; i < lines.size() && i < config.lines.size(); ++i) config.lines[i] = lines[i];
  return config;
}

Config Config::DistinctColours(bool pcboard, const Bytes& menuPath, const Bytes& line3) {
  Config config;
  config.Line(1) = pcboard ? "PCB" : "WILDCAT";
  config.Line(2) = menuPath;
  config.Line(3) = line3;
  for (int n = 4; n <= 15; ++n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02X", 0x10 + n);  // 0x14 .. 0x1F
    Bytes& macro = config.Line(n);
    macro = pcboard ? "@X" : "@";
    macro += digits;
    if (!pcboard) macro += '@';
  }
  return config;
}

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

MenuRow EmptyRow(unsigned number) { return MenuRow{number, Bytes(25, ' '), Bytes(22, ' '), "0", "00:00", "00-00"}; }

MenuModel::MenuModel(const Config& config) : config_(config) {
  Bytes upper = config.Line(1);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "PCB") board_ = Board::kPcb;
  if (upper == "ANSI") board_ = Board::kAnsi;
  if (upper == "MYSTIC") board_ = Board::kMystic;
  if (upper == "SYNCHRONET") board_ = Board::kSynchronet;
  if (upper == "WWIV") board_ = Board::kWwiv;
}

Bytes MenuModel::Reset() const {
  switch (board_) {
    case Board::kPcb: return "@X0F";
    case Board::kWildcat: return "@0F@";
    case Board::kAnsi:
    case Board::kWwiv: return "\x1B[0;1;37;40m";
    case Board::kMystic: return "|15|16";
    case Board::kSynchronet: return "\x01N\x01W\x01H";
  }
  return "";
}

Bytes MenuModel::FrameLine(char left, char joint, char right) const {
  return L(4) + left + Rule(4) + joint + Rule(25) + joint + Rule(23) + joint + Rule(10) + joint + Rule(11) + right +
         Reset();
}

Bytes MenuModel::PageHeader() const {
  Bytes out;
  switch (board_) {
    case Board::kPcb:
      out += "@POFF@@X0CKorvanel v2.3 - @X0BOrvid Software@X0F\r\n";
      out += "@POFF@@X03Compiled 11-28-92 10:23am Orvid Software\r\n";
      break;
    case Board::kWildcat:
      out += "@NOPAUSE@@0C@Korvanel v2.3 - @0B@ORVID SOFTWARE@0F@\r\n";
      out += "@NOPAUSE@@03@Compiled 11-28-92 10.23am Orvid Software\r\n";
      break;
    case Board::kAnsi:
    case Board::kWwiv:
      out += "\x1B[0;1;31;40mKorvanel v2.3 - \x1B[0;1;36;40mOrvid Software\x1B[0;1;37;40m\r\n";
      out += "\x1B[0;36;40mCompiled 11-28-92 10:23am Orvid Software\r\n";
      break;
    case Board::kMystic:
      out += "|12|16Korvanel v2.3 - |11|16Orvid Software|15|16\r\n";
      out += "|03|16Compiled 11-28-92 10:23am Orvid Software\r\n";
      break;
    case Board::kSynchronet:
      out +=
          "\x01N\x01R\x01HKorvanel v2.3 - \x01N\x01"
          "C\x01HOrvid Software\x01N\x01W\x01H\r\n";
      out +=
          "\x01N\x01"
          "CCompiled 11-28-92 10:23am Orvid Software\r\n";
      break;
  }
  out += FrameLine('\xDA', '\xC2', '\xBF') + "\r\n";
  out += L(4) + "\xB3" + L(5) + "Door" + L(4) + "\xB3" + L(6) + "Description              " + L(4) + "\xB3" + L(7) +
         "Last User              " + L(4) + "\xB3" + L(8) + "Popularity" + L(4) + "\xB3" + L(9) + "Last Access" + L(4) +
         "\xB3" + Reset() + "\r\n";
  out += FrameLine('\xC3', '\xC5', '\xB4') + "\r\n";
  return out;
}

Bytes MenuModel::DoorRow(const MenuRow& row) const {
  // Every board but PCBoard and Wildcat reads pipe codes: a caller's "|" is a blank there.
  Bytes lastUser = row.lastUser;
  if (board_ != Board::kPcb && board_ != Board::kWildcat) {
    for (char& c : lastUser) c = c == '|' ? ' ' : c;
  }
  return L(4) + "\xB3" + L(10) + RightAligned(std::to_string(row.number), 4) + L(4) + "\xB3" + L(11) + row.description +
         L(4) + "\xB3" + L(12) + lastUser + " " + L(4) + "\xB3" + L(13) + "    " + RightAligned(row.popularity, 6) +
         L(4) + "\xB3" + L(14) + row.time + " " + L(15) + row.date + L(4) + "\xB3" + Reset() + "\r\n";
}

Bytes MenuModel::TableBottom() const { return FrameLine('\xC0', '\xC1', '\xD9') + "\r\n"; }

Bytes MenuModel::PageBreak() const {
  switch (board_) {
    case Board::kPcb: return "@MORE@\r\n";
    case Board::kMystic: return "|PA\r\n";
    case Board::kAnsi:
    case Board::kWwiv: return "";  // the board pages by itself
    case Board::kWildcat:
    case Board::kSynchronet: break;
  }
  return "@PAUSE@\r\n";
}

Bytes MenuModel::Whole(const std::vector<MenuRow>& rows) const {
  // Pages of 16 rows; a page break and a new page only when a row is left for it.
  // The screen clear; Mystic and Synchronet then turn their own pausing off for the file.
  Bytes out = AnsiCodes() ? "\x1B[2J\x1B[H" : board_ == Board::kMystic ? "|CL|PO" : "@CLS@";
  if (board_ == Board::kSynchronet) out += "@POFF@";
  out += PageHeader();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0 && i % 16 == 0) out += TableBottom() + PageBreak() + PageHeader();
    out += DoorRow(rows[i]);
  }
  out += TableBottom();
  if (board_ != Board::kAnsi) return out;  // WWIV would show the record as text
  std::size_t lines = 0;
  for (std::size_t at = out.find("\r\n"); at != Bytes::npos; at = out.find("\r\n", at + 2)) ++lines;
  return out + Sauce(out.size(), lines);
}

Bytes MenuModel::Sauce(std::size_t fileSize, std::size_t lines) const {
  const auto number = [](std::size_t value, int bytes) {
    Bytes out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  // ID, version, title (35), author (20), group (20), date (8), file size, data type 1
  // (character), file type 1 (ANSi), width 80, lines, TInfo3 and 4, comments, flags, TInfoS.
  return "\x1ASAUCE00" + Padded("Doors", 35) + Bytes(40, ' ') + sauceDate + number(fileSize, 4) + "\x01\x01" +
         number(80, 2) + number(lines, 2) + Bytes(4, '\0') + Bytes(1, '\0') + Bytes(1, IceColours() ? '\x01' : '\0') +
         Bytes(22, '\0');
}

// A colour line whose SGR sequences leave a bright background: 5 or 6 (blink) or 100-107,
// not cancelled by 0 or 25 after it.
bool MenuModel::IceColours() const {
  for (int n = 4; n <= 15; ++n) {
    bool bright = false;
    const Bytes& line = L(n);
    for (std::size_t at = line.find("\x1B["); at != Bytes::npos; at = line.find("\x1B[", at + 1)) {
      const std::size_t end = line.find('m', at);
      if (end == Bytes::npos) break;
      const Bytes parameters = line.substr(at + 2, end - at - 2) + ";";
      for (std::size_t from = 0, semi; (semi = parameters.find(';', from)) != Bytes::npos; from = semi + 1) {
        const int p = semi == from ? 0 : std::stoi(parameters.substr(from, semi - from));
        if (p == 5 || p == 6 || (p >= 100 && p <= 107)) bright = true;
        if (p == 0 || p == 25) bright = false;
      }
    }
    if (bright) return true;
  }
  return false;
}

}  // namespace kv::support
