#include "console_model.h"

#include <algorithm>
#include <string>

namespace kv::support {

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

Bytes Banner() {
  return "\r\n"
         "Korvanel v2.3\r\n"
         "(c) 2026 The Korvanel developers\r\n" +
         Rule(40) +
         "\r\n"
         "Records every door use and rewrites the doors menu\r\n"
         "Runs unattended: reads no keys, logs failures to ERROR.LOG\r\n" +
         Rule(40) + "\r\n";
}

PlainScreen ScreenUpTo(Stage stage, unsigned ticks) {
  PlainScreen screen;
  screen.Raw(Banner());
  screen.Write("  \xFE").WriteLine(" Reading User Information...");
  if (stage == Stage::kReading) return screen;
  screen.Write("  \xFE").WriteLine(" Calculating Door Use...");
  if (stage == Stage::kCalculating) return screen;
  screen.Write("  \xFE").WriteLine(" UpDating DataBase...");
  if (stage == Stage::kUpdating) return screen;
  screen.Write("  \xFE").Write(" Creating DOORS Menu for BBS...  ");
  for (char c : SpinnerChars(ticks)) screen.Write(Bytes(1, c));
  return screen;
}

PlainScreen UpToMenuStatus() { return ScreenUpTo(Stage::kMenu); }

Bytes SpinnerChars(unsigned ticks) {
  static const char kTurn[] = {'\\', '|', '/', '-'};
  Bytes out;
  for (unsigned i = 0; i < ticks; ++i) out += kTurn[i % 4];
  return out;
}

Bytes WithErrorLine(PlainScreen screen, const Bytes& message) {
  screen.Write("  \xFE").WriteLine(" Error:  " + message);
  return screen.Out();
}

Bytes ErrorOut(Stage stage, const Bytes& message, unsigned ticks) {
  return WithErrorLine(ScreenUpTo(stage, ticks), message);
}

Bytes NormalOut(unsigned ticks) {
  PlainScreen screen = ScreenUpTo(Stage::kMenu, ticks);
  screen.Write(" ").WriteLine("");
  screen.Write("  \xFE").WriteLine(" Done.");
  screen.WriteLine(Rule(40));
  return screen.Out();
}

Bytes LogRecord(int code, const Bytes& message, const Bytes& date, const Bytes& clock) {
  return Rule(40) + "\r\n" + date + " " + clock + "  Error in Korvanel:  " + std::to_string(code) + "\r\n" + message +
         "\r\n";
}

}  // namespace kv::support
