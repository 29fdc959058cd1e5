// A board's files in a temporary tree, and the console and log bytes a run is expected to give.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "bytes.h"
#include "harness.h"

namespace bb {

enum class Dialect { PCBoard, Wildcat };

// The clock every run is frozen at unless a test says otherwise, and what it reads as.
inline constexpr const char* kDefaultTime = "2024-03-14 14:05:09";
inline constexpr const char* kDefaultDate = "03-14-2024";
inline constexpr const char* kDefaultClock = "14:05:09";

// ---- KORVANEL.CFG -------------------------------------------------------------------

struct Config {
  std::array<Bytes, 15> lines;
  const Bytes& Line(int n) const { return lines[static_cast<std::size_t>(n - 1)]; }
  Bytes& Line(int n) { return lines[static_cast<std::size_t>(n - 1)]; }
  // Every line followed by CR LF.
  Bytes Text() const;
  // Board type for the dialect, the menu file DOORS.BBS, and a distinct colour macro
  // of the dialect on each of lines 4 to 15 (so a macro in the wrong place shows).
  static Config For(Dialect dialect, const Bytes& menuPath = "DOORS.BBS");
};

// ---- KORVANEL.DAT -------------------------------------------------------------------

struct Door {
  Bytes description;  // padded with blanks to 25
  Bytes lastUser;     // padded with blanks to 22
  unsigned popularity = 0;
  int hour = 0, minute = 0, month = 1, day = 1;
};

// The 54-byte door record text.
Bytes DoorText(const Door& door);
// A header text: the door count as two digit bytes, then the setup program's own bytes.
Bytes HeaderText(unsigned count, const Bytes& rest = "KORVANEL DOOR DATABASE v1");
// One whole 56-byte slot: length word, text, then `fill` to the end of the slot.
Bytes SlotBytes(const Bytes& text, char fill = '\0');
// A database made of whole slots, texts[0] being the header.
Bytes Database(const std::vector<Bytes>& texts, char fill = '\0');
// A database with a header for `count` and the given doors in slots 2, 3, ...
Bytes Database(unsigned count, const std::vector<Door>& doors, char fill = '\0');
// `file` after writing `text` to slot `slot`: the length word and the text, nothing else.
Bytes WithSlot(Bytes file, unsigned slot, const Bytes& text);

// ---- Console --------------------------------------------------------------------------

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

Bytes BannerOut();
inline const Bytes kReadingLine = "  \xFE Reading User Information...\r\n";
inline const Bytes kCalculatingLine = "  \xFE Calculating Door Use...\r\n";
inline const Bytes kUpdatingLine = "  \xFE UpDating DataBase...\r\n";
inline const Bytes kMenuStatus = "  \xFE Creating DOORS Menu for BBS...  ";
inline const Bytes kSetupLines = "  \xFE Please run SETUP first!\r\n" + Rule(41) + "\r\n";

// The console up to the menu status line (no line end), as a model ready to go on.
PlainScreen UpToMenuStatus();
// The spinner characters of `ticks` ticks.
Bytes SpinnerChars(unsigned ticks);
// The whole console of a normal run whose menu pass read `ticks` slots.
Bytes NormalRunOut(unsigned ticks);
// `screen` followed by the error line for `message`.
Bytes WithErrorLine(PlainScreen screen, const Bytes& message);

// ---- ERROR.LOG ------------------------------------------------------------------------

Bytes LogRecord(int code, const Bytes& message, const Bytes& date = kDefaultDate,
                const Bytes& clock = kDefaultClock);

// ---- A board in a temporary tree --------------------------------------------------------

// The tree holds kv/ (the program directory, passed as "kv" and so received as "KV"),
// the caller-information file beside it and the menu file DOORS.BBS; every run has the
// tree as its working directory.
class Board {
 public:
  explicit Board(Dialect dialect);

  TempTree tree;
  Dialect dialect;

  // The caller-information file as named on the command line, and its real name.
  std::string CallerArg() const { return dialect == Dialect::PCBoard ? "pcboard.sys" : "userinfo.dat"; }

  void WriteConfig(const Config& config) const { tree.Write("kv/KORVANEL.CFG", config.Text()); }
  void WriteDatabase(const Bytes& db) const { tree.Write("kv/KORVANEL.DAT", db); }
  Bytes Database() const { return tree.Read("kv/KORVANEL.DAT"); }
  Bytes Menu() const { return tree.Read("DOORS.BBS"); }
  Bytes Log() const { return tree.Read("kv/ERROR.LOG"); }
  // A caller-information file that gives `name` in this board's dialect.
  void WriteCaller(const Bytes& name) const;

  RunResult Run(const std::string& doorText, const std::string& frozenTime = kDefaultTime,
                bool dropPrivileges = false) const;
  RunResult RunArgs(const std::vector<std::string>& args, const std::string& frozenTime = kDefaultTime,
                    bool dropPrivileges = false) const;
};

// A PCBOARD.SYS record of 144 bytes with `name` (filled with blanks to 22) at offset 84.
Bytes PcboardSys(const Bytes& name);

}  // namespace bb

// Every black-box test that needs a set clock starts with this.
#define REQUIRE_FAKETIME()                                                        \
  do {                                                                            \
    if (!::bb::HaveFaketime()) GTEST_SKIP() << "faketime is not installed";       \
  } while (0)
