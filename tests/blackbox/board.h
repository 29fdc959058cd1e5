// A board's files in a temporary tree, and runs of the real korvanel binary on it. The
// bytes a run is expected to give come from the shared test support.
#pragma once

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/console_model.h"
#include "support/door_database.h"
#include "support/expect_bytes.h"
#include "support/korvanel_run.h"
#include "support/menu_model.h"
#include "support/program_run.h"
#include "support/scratch_tree.h"

namespace bb {

using kv::support::Bytes;
using kv::support::Escaped;
using kv::support::Fill;
using kv::support::Padded;
using kv::support::Rule;
using kv::support::Word;

using kv::support::CanDropPrivileges;
using kv::support::HaveFaketime;
using kv::support::RunOptions;
using kv::support::RunResult;
using kv::support::Stdout;
using TempTree = kv::support::ScratchTree;

using kv::support::Database;
using kv::support::Door;
using kv::support::DoorText;
using kv::support::HeaderText;
using kv::support::SlotBytes;
using kv::support::WithSlot;

using kv::support::Banner;
using kv::support::ErrorOut;
using kv::support::kCalculatingLine;
using kv::support::kDefaultClock;
using kv::support::kDefaultDate;
using kv::support::kDefaultTime;
using kv::support::kMenuStatus;
using kv::support::kReadingLine;
using kv::support::kSetupLines;
using kv::support::kUpdatingLine;
using kv::support::LogRecord;
using kv::support::NormalOut;
using kv::support::PlainScreen;
using kv::support::SpinnerChars;
using kv::support::Stage;
using kv::support::UpToMenuStatus;
using kv::support::WithErrorLine;

using kv::support::EmptyRow;
using kv::support::MenuModel;
using kv::support::MenuRow;
using kv::support::RowOf;

enum class Dialect { PCBoard, Wildcat };

// Runs korvanel with these arguments (argv[1..]), standard input from /dev/null,
// standard output to a file (see RunOptions), TZ as given.
using kv::support::KorvanelBinary;
using kv::support::RunKorvanel;

// ---- KORVANEL.CFG -------------------------------------------------------------------

struct Config : kv::support::Config {
  // Board type for the dialect, the menu file DOORS.BBS, and a distinct colour macro
  // of the dialect on each of lines 4 to 15 (so a macro in the wrong place shows).
  static Config For(Dialect dialect, const Bytes& menuPath = "DOORS.BBS");
};

// ---- A board in a temporary tree --------------------------------------------------------

// The tree holds kv/ (the program directory, passed as "kv" and so received as "KV"),
// the caller-information file beside it and the menu file DOORS.BBS; every run has the
// tree as its working directory.
class Board : public kv::support::BoardTree {
 public:
  explicit Board(Dialect dialect);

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
};

// A PCBOARD.SYS record of 144 bytes with `name` (filled with blanks to 22) at offset 84.
Bytes PcboardSys(const Bytes& name);

}  // namespace bb

// Every black-box test that needs a set clock starts with this.
#define REQUIRE_FAKETIME()                                                           \
  do {                                                                               \
    if (!::kv::support::HaveFaketime()) GTEST_SKIP() << "faketime is not installed"; \
  } while (0)
