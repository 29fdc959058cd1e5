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

namespace hd {

using Bytes = std::string;

// ---- bytes ------------------------------------------------------------------------------

Bytes Rule(std::size_t n);                      // n box characters 0xC4
Bytes Padded(std::string_view text, std::size_t n);
std::string Escaped(std::string_view bytes);    // printable, for messages
::testing::AssertionResult SameBytes(const char* expectedExpr, const char* actualExpr,
                                     const Bytes& expected, const Bytes& actual);
#define EXPECT_BYTES(expected, actual) EXPECT_PRED_FORMAT2(::hd::SameBytes, expected, actual)

// ---- a temporary tree -------------------------------------------------------------------

// A fresh directory /tmp/kvhd-xxxxxxxx (lower case, so the upper-cased paths the program
// receives map back onto it), removed with everything in it afterwards.
class Tree {
 public:
  Tree();
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  void MakeDir(const std::string& relative, unsigned mode = 0755) const;
  void Write(const std::string& relative, const Bytes& content, unsigned mode = 0644) const;
  Bytes Read(const std::string& relative) const;  // empty when missing
  bool Exists(const std::string& relative) const;
  void Remove(const std::string& relative) const;
  void Chmod(const std::string& relative, unsigned mode) const;
  // Every entry with its content (directories end in "/"), for "nothing else changed".
  std::vector<std::pair<std::string, Bytes>> Snapshot() const;

 private:
  std::string root_;
};

// ---- running the binary -----------------------------------------------------------------

struct RunOptions {
  std::string cwd;              // the child's working directory
  bool dropPrivileges = false;  // as nobody:nogroup (when we are root)
  int fileLimit = 0;            // ulimit -n for the child; 0: unchanged
  // A file or directory (relative to cwd) that the run sees on a write-protected disk:
  // bound read-only onto itself in a mount namespace of the run's own.
  std::string writeProtect;
  // Standard descriptors (0, 1, 2) the run starts without, as a shell's ">&-" leaves them.
  std::vector<int> closedDescriptors;
  // Standard output on this descriptor of ours instead of a file; RunResult::out stays empty.
  int stdoutFd = -1;
  // RLIMIT_FSIZE for the run ("ulimit -f" in bytes); 0: unchanged.
  long long fileSizeLimit = 0;
  // A run not ended after this many seconds is killed and counts as hung; 0: no limit.
  int timeoutSeconds = 0;
};

struct RunResult {
  Bytes out;       // standard output, a regular file
  Bytes err;       // standard error, for diagnostics
  int status = -1; // exit status, or 128 + signal
  std::time_t started = 0, ended = 0;  // wall clock around the run
  bool hung = false;  // killed after RunOptions::timeoutSeconds
};

const char* KorvanelBinary();
const char* KorvanelSetupBinary();  // nullptr when the companion tools are not built
// Runs korvanel with argv[1..] = args; TZ=UTC, stdin /dev/null, no other descriptors.
RunResult RunKorvanel(const std::vector<std::string>& args, const RunOptions& options);
// Starts the same run without waiting; Finish collects it.
struct Started {
  int pid = -1;
  std::string outPath, errPath;  // outPath empty with RunOptions::stdoutFd
  std::time_t started = 0;
  int timeoutSeconds = 0;
};
Started StartKorvanel(const std::vector<std::string>& args, const RunOptions& options);
RunResult Finish(const Started& started);
// The same for another program (korvanel-setup), in the same surroundings.
Started StartProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options);
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options);

bool CanDropPrivileges();  // not root, or setpriv with nobody/nogroup available
bool CanWriteProtect();    // unshare may make a mount namespace and bind mounts in it
#define REQUIRE_UNPRIVILEGED_RUNS()                                                             \
  do {                                                                                          \
    if (!::hd::CanDropPrivileges())                                                             \
      GTEST_SKIP() << "root ignores file permissions and setpriv/nobody is not available";     \
  } while (0)

#define REQUIRE_WRITE_PROTECT()                                                                  \
  do {                                                                                          \
    if (!::hd::CanWriteProtect())                                                               \
      GTEST_SKIP() << "no private mount namespace here (unshare -m and mount --bind need "      \
                      "CAP_SYS_ADMIN) to make a write-protected disk";                          \
  } while (0)

// ---- a board ----------------------------------------------------------------------------

struct Door {
  Bytes description;  // padded to 25
  Bytes lastUser;     // padded to 22
  unsigned popularity = 0;
  int hour = 0, minute = 0, month = 1, day = 1;
};
Bytes DoorText(const Door& door);
Bytes HeaderText(unsigned count);
Bytes Slot(const Bytes& text);  // length word, text, zero fill to 56
Bytes Database(unsigned count, const std::vector<Door>& doors);
// `count` doors "Door number N", no two alike, none deleted.
std::vector<Door> NumberedDoors(unsigned count);

// The Wildcat configuration of the tests: menu file `menuPath`, a colour macro of its own
// on each of lines 4 to 15.
std::vector<Bytes> ConfigLines(const Bytes& menuPath);
Bytes ConfigText(const std::vector<Bytes>& lines);

inline const Bytes kCaller = "JOHN SMITH";
inline const Bytes kOldMenu = "the menu of an earlier run\r\n";

// kv/ (the program directory, passed as "kv"), kv/KORVANEL.CFG, kv/KORVANEL.DAT with three
// doors, the caller file userinfo.dat and an old menu DOORS.BBS beside kv/.
struct Board {
  Tree tree;
  std::vector<Door> doors;

  Board();
  // The database holds `doors` (their count + 1 in the header) from now on.
  void UseDoors(std::vector<Door> newDoors);
  Bytes InitialDatabase() const;
  void WriteConfig(const Bytes& menuPath) const;
  Bytes Database() const { return tree.Read("kv/KORVANEL.DAT"); }
  Bytes Log() const { return tree.Read("kv/ERROR.LOG"); }
  // Runs "korvanel 1 kv userinfo.dat" (or these arguments) in the tree.
  RunResult Run(RunOptions options = {}) const;
  RunResult RunArgs(const std::vector<std::string>& args, RunOptions options = {}) const;
};

// ---- what a run shows -------------------------------------------------------------------

// Redirected console output: an 80-column row's room rule, CR LF line ends.
class Screen {
 public:
  Screen& Write(const Bytes& text);
  Screen& WriteLine(const Bytes& text);
  Screen& Raw(const Bytes& bytes);
  const Bytes& Out() const { return out_; }

 private:
  Bytes out_;
  std::size_t column_ = 0;
};

// How far a run got before its failure.
enum class Stage {
  kReading,      // after " Reading User Information..."
  kCalculating,  // after " Calculating Door Use..."
  kUpdating,     // after " UpDating DataBase..."
  kMenu,         // on the menu status line, after `ticks` spinner characters
};
Bytes Banner();
// The console up to the failure, then the error line for `message`.
Bytes ErrorOut(Stage stage, const Bytes& message, unsigned ticks = 0);
// The console of a run that ends normally after `ticks` spinner characters.
Bytes NormalOut(unsigned ticks);

// ---- the menu file ---------------------------------------------------------------------

// Reads a menu as a board pages through it: "@CLS@" first, then pages of credit lines,
// table top, headings, separator, at most 16 rows, table bottom, each full page followed
// by the page break, and nothing after the last table bottom's line end. Gives the door
// numbers of the rows in file order; fails with the first line that does not fit.
::testing::AssertionResult ParseMenu(const Bytes& menu, const std::vector<Bytes>& config,
                                     std::vector<unsigned>* rows);
// The menu is one whole pass that lists exactly these doors.
::testing::AssertionResult WholePass(const Bytes& menu, const std::vector<Bytes>& config,
                                     const std::vector<unsigned>& listed);
// The names of the temporary menus (".KVTMP") anywhere in the tree.
std::vector<std::string> TemporaryMenus(const Tree& tree);

// ---- ERROR.LOG and the clock ------------------------------------------------------------

// The record for one failure at the given date and time texts.
Bytes LogRecord(int code, const Bytes& message, const Bytes& date, const Bytes& time);
// The date and time texts a run between these instants may have read (UTC, to the nearest
// second), as "MM-DD-YYYY HH:MM:SS".
std::vector<Bytes> ClockTexts(std::time_t from, std::time_t to);
// `log` is `before` followed by exactly one record of `code` and `message`, stamped
// within the run.
::testing::AssertionResult HoldsOneNewRecord(const Bytes& log, const Bytes& before, int code,
                                             const Bytes& message, const RunResult& run);
// Splits a whole log into its records (code, message); false when anything is left over
// that is not a whole record.
bool SplitRecords(const Bytes& log, std::vector<std::pair<int, Bytes>>* records);

// ---- KORVANEL.DAT after a use -----------------------------------------------------------

// `after` is `before` with door `door` used once by `caller` within the run: the slot
// rewritten (description kept, name fitted to 22, popularity + 1, stamp of the run's
// clock) and every other byte as it was.
::testing::AssertionResult UsedOnce(const Bytes& before, const Bytes& after, unsigned door,
                                    const Bytes& caller, const RunResult& run);

}  // namespace hd
