#pragma once
// What a run of korvanel shows on a redirected console, and the ERROR.LOG record of a
// failure, composed from the layout rather than taken from the program.

#include "bytes.h"

namespace kv::support {

// The clock a black-box run is frozen at unless a test says otherwise, and what it reads as.
inline constexpr const char* kDefaultTime = "2024-03-14 14:05:09";
inline constexpr const char* kDefaultDate = "03-14-2024";
inline constexpr const char* kDefaultClock = "14:05:09";

// Standard output of the console when redirected: the room rule of an 80-column row,
// line ends as CR LF, colours and cursor moves giving no bytes.
class PlainScreen {
 public:
  PlainScreen& Write(const Bytes& text);
  PlainScreen& WriteLine(const Bytes& text);
  PlainScreen& Raw(const Bytes& bytes);  // bytes outside the console (the exit-255 line)
  const Bytes& Out() const { return out_; }

 private:
  Bytes out_;
  std::size_t column_ = 0;  // bytes since the last line end
};

Bytes Banner();
inline const Bytes kReadingLine = "  \xFE Reading User Information...\r\n";
inline const Bytes kCalculatingLine = "  \xFE Calculating Door Use...\r\n";
inline const Bytes kUpdatingLine = "  \xFE UpDating DataBase...\r\n";
inline const Bytes kMenuStatus = "  \xFE Creating DOORS Menu for BBS...  ";
inline const Bytes kSetupLines = "  \xFE Please run SETUP first!\r\n" + Rule(41) + "\r\n";

// How far a run got before its failure.
enum class Stage {
  kReading,      // after " Reading User Information..."
  kCalculating,  // after " Calculating Door Use..."
  kUpdating,     // after " UpDating DataBase..."
  kMenu,         // on the menu status line, after `ticks` spinner characters
};

// The console up to and including `stage`, as a model ready to go on.
PlainScreen ScreenUpTo(Stage stage, unsigned ticks = 0);
// The console up to the menu status line (no line end).
PlainScreen UpToMenuStatus();
// The spinner characters of `ticks` ticks.
Bytes SpinnerChars(unsigned ticks);
// `screen` followed by the error line for `message`.
Bytes WithErrorLine(PlainScreen screen, const Bytes& message);
// The console up to the failure, then the error line for `message`.
Bytes ErrorOut(Stage stage, const Bytes& message, unsigned ticks = 0);
// The whole console of a run that ends normally after `ticks` spinner characters.
Bytes NormalOut(unsigned ticks);

// The ERROR.LOG record for one failure at the given date and time texts.
Bytes LogRecord(int code, const Bytes& message, const Bytes& date = kDefaultDate, const Bytes& clock = kDefaultClock);

}  // namespace kv::support
