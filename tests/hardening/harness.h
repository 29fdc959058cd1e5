// What the hardening tests share: a board in a temporary tree, runs of the real korvanel
// binary on it (optionally as an unprivileged user or with few file handles), and the exact
// bytes a run leaves on the console, in ERROR.LOG and in KORVANEL.DAT.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/bytes.h"
#include "support/console_model.h"
#include "support/door_database.h"
#include "support/expect_bytes.h"
#include "support/korvanel_run.h"
#include "support/program_run.h"
#include "support/scratch_tree.h"

namespace hd {

using kv::support::Bytes;
using kv::support::Escaped;
using kv::support::Padded;
using kv::support::Rule;
using Tree = kv::support::ScratchTree;

// ---- running the binary -----------------------------------------------------------------

using kv::support::CanDropPrivileges;
using kv::support::CanWriteProtect;
using kv::support::Finish;
using kv::support::RunOptions;
using kv::support::RunProgram;
using kv::support::RunResult;
using kv::support::Started;
using kv::support::StartProgram;

const char* KorvanelSetupBinary();  // nullptr when the companion tools are not built
const char* WindowsHolderBinary();  // hold_file.exe; nullptr unless the programs are Windows ones
// korvanel, run with argv[1..] = args (TZ=UTC, stdin /dev/null, no other descriptors), or
// started without waiting for Finish to collect.
using kv::support::KorvanelBinary;
using kv::support::RunKorvanel;
using kv::support::StartKorvanel;

// Where another node's lock on [start, ...) of a file lies for the programs under test: on
// the bytes themselves for Linux programs, far past them for Windows ones, whose locks are
// mandatory. Wine sees the advisory locks of Linux processes, so a test holds a lock there.
long long ProgramLockStart(long long start);

// The moments a test waits for, told by the system call a started run is in (Linux's
// /proc/<pid>/syscall), not guessed by a pause: the run is in its lock wait (it polls, and
// sleeps between tries), or stalled writing to a console nobody reads. False when the run
// ended first or never got there within a lock wait of its own. A Windows program's waits
// are Wine's, out of sight from here: for those a pause still stands in.
bool WaitUntilWaitingForALock(const Started& started);
bool WaitUntilStalledWriting(const Started& started);

#define REQUIRE_UNPRIVILEGED_RUNS()                                                        \
  do {                                                                                     \
    if (!::kv::support::CanDropPrivileges())                                               \
      GTEST_SKIP() << "root ignores file permissions and setpriv/nobody is not available"; \
  } while (0)

#define REQUIRE_WRITE_PROTECT()                                                            \
  do {                                                                                     \
    if (!::kv::support::CanWriteProtect())                                                 \
      GTEST_SKIP() << "no private mount namespace here (unshare -m and mount --bind need " \
                      "CAP_SYS_ADMIN) to make a write-protected disk";                     \
  } while (0)

// ---- a board ----------------------------------------------------------------------------

using kv::support::Database;
using kv::support::Door;
using kv::support::DoorText;
using kv::support::HeaderText;
// Length word, text, zero fill to 56.
using kv::support::SlotBytes;
// `count` doors "Door number N", no two alike, none deleted.
std::vector<Door> NumberedDoors(unsigned count);

// The Wildcat configuration of the tests: menu file `menuPath`, a colour macro of its own
// on each of lines 4 to 15.
std::vector<Bytes> ConfigLines(const Bytes& menuPath);
Bytes ConfigText(const std::vector<Bytes>& lines);

inline const Bytes kCaller = "JOHN SMITH";
inline const Bytes kOldMenu = "the menu of an earlier run\r\n";
// What a run says when another program holds the lock it waits for, past the ten seconds:
// on door 1's slot, on the menu's temporary file.
inline const Bytes kSlotLockMessage =
    "Permission Denied (KV\\KORVANEL.DAT: another program held door 1's record locked for 10 seconds: this use is "
    "not recorded)";
inline const Bytes kMenuLockMessage =
    "Permission Denied (DOORS.BBS: another run held DOORS.BBS.KVTMP, where each run writes the new menu, locked for "
    "10 seconds: the menu stays as it was)";

// kv/ (the program directory, passed as "kv"), kv/KORVANEL.CFG, kv/KORVANEL.DAT with three
// doors, the caller file userinfo.dat and an old menu DOORS.BBS beside kv/.
struct Board : kv::support::BoardTree {
  std::vector<Door> doors;

  Board();
  // The database holds `doors` (their count + 1 in the header) from now on.
  void UseDoors(std::vector<Door> newDoors);
  Bytes InitialDatabase() const;
  void WriteConfig(const Bytes& menuPath) const;
  Bytes Database() const { return tree.ReadIfAny("kv/KORVANEL.DAT"); }
  Bytes Log() const { return tree.ReadIfAny("kv/ERROR.LOG"); }
  // Runs "korvanel 1 kv userinfo.dat" (or these arguments) in the tree.
  RunResult Run(RunOptions options = {}) const;
};

// Another Windows program holding a file of the tree open with no sharing at all, until the
// end of the scope (hold_file.exe; the Windows programs' tests only).
class HeldUnshared {
 public:
  HeldUnshared(const Tree& tree, const std::string& path);
  ~HeldUnshared();
  HeldUnshared(const HeldUnshared&) = delete;
  HeldUnshared& operator=(const HeldUnshared&) = delete;

 private:
  const Tree& tree_;
  Started holder_;
};

#define REQUIRE_WINDOWS_HOLDER()                                                             \
  do {                                                                                       \
    if (::hd::WindowsHolderBinary() == nullptr)                                              \
      GTEST_SKIP() << "share modes are Windows' own: this test is for the Windows programs"; \
  } while (0)

// ---- what a run shows -------------------------------------------------------------------

using Screen = kv::support::PlainScreen;
using kv::support::Banner;
using kv::support::ErrorOut;
using kv::support::NormalOut;
using kv::support::Stage;

// ---- the menu file ---------------------------------------------------------------------

// Reads a menu as a board pages through it: "@CLS@" first, then pages of credit lines,
// table top, headings, separator, at most 16 rows, table bottom, each full page followed
// by the page break, and nothing after the last table bottom's line end. Gives the door
// numbers of the rows in file order; fails with the first line that does not fit.
::testing::AssertionResult ParseMenu(const Bytes& menu, const std::vector<Bytes>& config, std::vector<unsigned>* rows);
// The menu is one whole pass that lists exactly these doors.
::testing::AssertionResult WholePass(const Bytes& menu, const std::vector<Bytes>& config,
                                     const std::vector<unsigned>& listed);
// The names of the temporary menus (".KVTMP") anywhere in the tree.
std::vector<std::string> TemporaryMenus(const Tree& tree);

// ---- ERROR.LOG and the clock ------------------------------------------------------------

using kv::support::LogRecord;
// The date and time texts a run between these instants may have read (UTC, to the nearest
// second), as "MM-DD-YYYY HH:MM:SS".
std::vector<Bytes> ClockTexts(std::time_t from, std::time_t to);
// `log` is `before` followed by exactly one record of `code` and `message`, stamped
// within the run.
::testing::AssertionResult HoldsOneNewRecord(const Bytes& log, const Bytes& before, int code, const Bytes& message,
                                             const RunResult& run);
// Splits a whole log into its records (code, message); false when anything is left over
// that is not a whole record.
bool SplitRecords(const Bytes& log, std::vector<std::pair<int, Bytes>>* records);

// ---- KORVANEL.DAT after a use -----------------------------------------------------------

// `after` is `before` with door `door` used once by `caller` within the run: the slot
// rewritten (description kept, name fitted to 22, popularity + 1, stamp of the run's
// clock) and every other byte as it was.
::testing::AssertionResult UsedOnce(const Bytes& before, const Bytes& after, unsigned door, const Bytes& caller,
                                    const RunResult& run);

}  // namespace hd
