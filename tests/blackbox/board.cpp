#include "board.h"

#include <cstdio>

namespace bb {
namespace {

Bytes Hex2(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

}  // namespace

Bytes Config::Text() const {
  Bytes out;
  for (const Bytes& line : lines) out += line + "\r\n";
  return out;
}

Config Config::For(Dialect dialect, const Bytes& menuPath) {
  Config config;
  config.Line(1) = dialect == Dialect::PCBoard ? "PCB" : "WILDCAT";
  config.Line(2) = menuPath;
  config.Line(3) = "NOT USED";
  for (int n = 4; n <= 15; ++n) {
    // 0x14 .. 0x1F: blue background, a different foreground on every line.
    Bytes digits = Hex2(0x10 + n);
    config.Line(n) = dialect == Dialect::PCBoard ? "@X" + digits : "@" + digits + "@";
  }
  return config;
}

Bytes DoorText(const Door& door) {
  Bytes text = Padded(door.description, 25) + Padded(door.lastUser, 22);
  unsigned p = door.popularity;
  text += static_cast<char>(p / 10000);
  text += static_cast<char>(p / 100 % 100);
  text += static_cast<char>(p % 100);
  text += static_cast<char>(door.hour);
  text += static_cast<char>(door.minute);
  text += static_cast<char>(door.month);
  text += static_cast<char>(door.day);
  return text;
}

Bytes HeaderText(unsigned count, const Bytes& rest) {
  return Bytes{static_cast<char>(count / 100), static_cast<char>(count % 100)} + rest;
}

Bytes SlotBytes(const Bytes& text, char fill) {
  return Word(static_cast<unsigned>(text.size())) + text + Fill(54 - text.size(), fill);
}

Bytes Database(const std::vector<Bytes>& texts, char fill) {
  Bytes out;
  for (const Bytes& text : texts) out += SlotBytes(text, fill);
  return out;
}

Bytes Database(unsigned count, const std::vector<Door>& doors, char fill) {
  std::vector<Bytes> texts{HeaderText(count)};
  for (const Door& door : doors) texts.push_back(DoorText(door));
  return Database(texts, fill);
}

Bytes WithSlot(Bytes file, unsigned slot, const Bytes& text) {
  std::size_t at = static_cast<std::size_t>(slot - 1) * 56;
  Bytes written = Word(static_cast<unsigned>(text.size())) + text;
  if (file.size() < at + written.size()) file.resize(at + written.size(), '\0');
  file.replace(at, written.size(), written);
  return file;
}

PlainScreen& PlainScreen::Write(const Bytes& text) {
  if (column_ != 0 && text.size() > 80 - std::min<std::size_t>(column_, 80)) {
    out_ += "\r\n";
    column_ = 0;
  }
  out_ += text;
  column_ += text.size();
  return *this;
}

PlainScreen& PlainScreen::WriteLine(const Bytes& text) {
  Write(text);
  out_ += "\r\n";
  column_ = 0;
  return *this;
}

PlainScreen& PlainScreen::Raw(const Bytes& bytes) {
  out_ += bytes;
  return *this;
}

Bytes BannerOut() {
  return "\r\n"
         "Korvanel v2.3\r\n"
         "(c) 2026 The Korvanel developers\r\n" +
         Rule(40) +
         "\r\n"
         "Records every door use and rewrites the doors menu\r\n"
         "Runs unattended: reads no keys, logs failures to ERROR.LOG\r\n" +
         Rule(40) + "\r\n";
}

PlainScreen UpToMenuStatus() {
  PlainScreen screen;
  screen.Raw(BannerOut() + kReadingLine + kCalculatingLine + kUpdatingLine);
  screen.Write("  \xFE").Write(" Creating DOORS Menu for BBS...  ");
  return screen;
}

Bytes SpinnerChars(unsigned ticks) {
  static const char kTurn[] = {'\\', '|', '/', '-'};
  Bytes out;
  for (unsigned i = 0; i < ticks; ++i) out += kTurn[i % 4];
  return out;
}

Bytes NormalRunOut(unsigned ticks) {
  PlainScreen screen = UpToMenuStatus();
  for (char c : SpinnerChars(ticks)) screen.Write(Bytes(1, c));
  screen.Write(" ").WriteLine("");
  screen.Write("  \xFE").WriteLine(" Done.");
  screen.WriteLine(Rule(40));
  return screen.Out();
}

Bytes WithErrorLine(PlainScreen screen, const Bytes& message) {
  screen.Write("  \xFE").WriteLine(" Error:  " + message);
  return screen.Out();
}

Bytes LogRecord(int code, const Bytes& message, const Bytes& date, const Bytes& clock) {
  return Rule(40) + "\r\n" + date + " " + clock + "  Error in Korvanel:  " + std::to_string(code) + "\r\n" +
         message + "\r\n";
}

Board::Board(Dialect d) : dialect(d) { tree.MakeDir("kv"); }

void Board::WriteCaller(const Bytes& name) const {
  if (dialect == Dialect::PCBoard) {
    tree.Write("pcboard.sys", PcboardSys(name));
  } else {
    tree.Write("userinfo.dat", name + "\r\nMORE CALLER DATA\r\n12345\r\n");
  }
}

RunResult Board::Run(const std::string& doorText, const std::string& frozenTime, bool dropPrivileges) const {
  return RunArgs({doorText, "kv", CallerArg()}, frozenTime, dropPrivileges);
}

RunResult Board::RunArgs(const std::vector<std::string>& args, const std::string& frozenTime,
                         bool dropPrivileges) const {
  RunOptions options;
  options.cwd = tree.Root();
  options.frozenTime = frozenTime;
  options.dropPrivileges = dropPrivileges;
  return RunKorvanel(args, options);
}

Bytes PcboardSys(const Bytes& name) {
  Bytes record;
  for (int i = 0; i < 84; ++i) record += static_cast<char>('a' + i % 26);
  record += Padded(name, 22);
  for (int i = 106; i < 144; ++i) record += static_cast<char>('a' + i % 26);
  return record;
}

}  // namespace bb
