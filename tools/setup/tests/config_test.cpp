// config: KORVANEL.CFG changed line by line, the doors kept; and init --force, which does
// not drop doors unless told to.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"
#include "support/bytes.h"
#include "support/program_run.h"

namespace kvtest {
namespace {

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A board of two doors, one used, so losing the doors or their usage would show.
struct ConfigBoard {
  TempDir temp;
  std::string menu = temp / "DOORS.MNU";
  std::string database;

  ConfigBoard() {
    MakeBoard(temp.path(), {"Dragon Hollow", "Chess"});
    std::string caller = std::string(84, ' ') + "ALICE";
    caller.resize(144, ' ');
    WriteFile(temp / "PCBOARD.SYS", caller);
    EXPECT_EQ(RunKorvanel({"2", temp.path(), temp / "PCBOARD.SYS"}, temp.path()).status, 0);
    database = ReadFile(temp / "KORVANEL.DAT");
  }
  std::string Cfg() const { return ReadFile(temp / "KORVANEL.CFG"); }
  void WriteCfg(const std::string& bytes) const { WriteFile(temp / "KORVANEL.CFG", bytes); }
  // What config says after a change the menu shows, when not told --menu.
  std::string MenuNote() const {
    return "the menu keeps what the old configuration wrote until the next caller's run rebuilds it; --menu (or "
           "korvanel-setup menu " +
           temp.path() + ") rebuilds it now\n";
  }
  Result Config(std::vector<std::string> options) const {
    options.insert(options.begin(), {"config", temp.path()});
    return RunSetup(options);
  }
};

// Lines 3 and 4 to 15 the sysop wrote by hand, and a line after the fifteenth, stay as
// they were when only the menu moves; the doors and their usage are not touched.
TEST(Config, KeepsEveryLineItIsNotToldToChange) {
  ConfigBoard board;
  std::vector<std::string> lines = {"PCB", board.menu, "MY NOTE", "@X1F", " @X0E ", "", "@X0E@X0C"};
  for (int i = 7; i < 15; ++i) lines.push_back("@X0" + std::string(1, "0123456789ABCDEF"[i]));
  lines.push_back("a sixteenth line");
  board.WriteCfg(kv::support::CrLfLines(lines));
  const std::string moved = board.temp / "MENUS.MNU";
  Result run = board.Config({"--menu", moved});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, board.temp / "KORVANEL.CFG: line 2: menu \"" + moved + "\" (was \"" + board.menu + "\")\n" +
                         board.MenuNote());
  lines[1] = moved;
  EXPECT_EQ(board.Cfg(), kv::support::CrLfLines(lines));
  EXPECT_EQ(ReadFile(board.temp / "KORVANEL.DAT"), board.database);
}

// Alone, config repairs what an editor did to the line ends and says so; Korvanel then
// reads the file again. A file with nothing to repair is left as it is, not rewritten.
TEST(Config, AloneRepairsLineEndsAndSaysWhatItChanged) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string said;  // after "<cfg>: "
  };
  const std::string good = PcBoardConfig("MENU");
  const std::string lf = Replaced(good, "\r\n", "\n");
  const std::vector<Case> cases = {
      {"line feeds alone", lf, "line ends: 15 line feeds alone made CR LF\n"},
      {"carriage returns alone", Replaced(good, "\r\n", "\r"), "line ends: 15 carriage returns alone made CR LF\n"},
      {"mixed, last line unended", Replaced(good.substr(0, good.size() - 2), "@X0E\r\n", "@X0E\n"),
       "line ends: 5 line feeds alone made CR LF\n@: line 15 given the CR LF it lacked\n"},
      {"an end-of-file mark and junk", good + "\x1a" + "old junk",
       "the end-of-file mark (0x1A) after line 15 left out, with the 8 bytes after it, which Korvanel never read\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigBoard board;
    const std::string expected = PcBoardConfig(board.menu);
    board.WriteCfg(Replaced(c.bytes, "MENU", board.menu));
    Result run = board.Config({});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string prefix = board.temp / "KORVANEL.CFG: ";
    EXPECT_EQ(run.out, prefix + Replaced(c.said, "@: ", prefix));
    EXPECT_EQ(board.Cfg(), expected);
    EXPECT_EQ(ReadFile(board.temp / "KORVANEL.DAT"), board.database);
    EXPECT_EQ(RunSetup({"check", board.temp.path()}).status, 0);
  }
  ConfigBoard board;
  const ino_t before = InodeOf(board.temp / "KORVANEL.CFG");
  Result run = board.Config({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, board.temp /
                         "KORVANEL.CFG: nothing to change (15 lines, each ending with CR LF); "
                         "KORVANEL.DAT is never touched\n");
  EXPECT_EQ(InodeOf(board.temp / "KORVANEL.CFG"), before) << "a file with nothing to change was rewritten";
}

// Another board: the type line and every colour macro in the new board's form, the same
// colours; --colour sets one line; the caller-name line; the file is put in place whole.
TEST(Config, AnotherBoardColoursAndCallerNames) {
  ConfigBoard board;
  const ino_t before = InodeOf(board.temp / "KORVANEL.CFG");
  const bool modeBits = !kv::support::ProgramsForWindows();  // Windows keeps no Unix mode bits
  if (modeBits) ::chmod((board.temp / "KORVANEL.CFG").c_str(), 0640);
  Result run = board.Config({"--board", "wildcat", "--colour", "11=@0C@", "--real-names"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string prefix = board.temp / "KORVANEL.CFG: ";
  EXPECT_EQ(run.out, prefix + "line 1: board type \"WILDCAT\" (was \"PCB\")\n" + prefix +
                         "line 3: caller names \"REAL NAMES\" (was \"\")\n" + prefix +
                         "11 colour lines of 4 to 15 written as Wildcat writes colour macros (\"@0B@\")\n" + prefix +
                         "line 11: colour \"@0C@\" (was \"@X0B\")\n" + board.MenuNote());
  EXPECT_EQ(board.Cfg(), Replaced(Replaced(WildcatConfig(board.menu), "\r\n\r\n@09@", "\r\nREAL NAMES\r\n@09@"),
                                  "@0F@\r\n@0B@", "@0F@\r\n@0C@"));
  EXPECT_NE(InodeOf(board.temp / "KORVANEL.CFG"), before) << "not replaced whole";
  struct stat info {};
  ASSERT_EQ(::stat((board.temp / "KORVANEL.CFG").c_str(), &info), 0);
  if (modeBits) {
    EXPECT_EQ(info.st_mode & 0777, 0640u);
  }
  EXPECT_FALSE(FileExists(board.temp / "KORVANEL.CFG.KVTMP"));
  EXPECT_EQ(ReadFile(board.temp / "KORVANEL.DAT"), board.database);

  Result back = board.Config({"--board", "pcb", "--handles", "--colour", "11=@X0B"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(board.Cfg(), PcBoardConfig(board.menu));

  // Through every other board and back, the colours go along in each board's own form.
  for (const char* other : {"ansi", "mystic", "synchronet", "wildcat", "pcb"}) {
    SCOPED_TRACE(other);
    Result moved = board.Config({"--board", other});
    ASSERT_EQ(moved.status, 0) << moved.err;
    Result check = RunSetup({"check", board.temp.path()});
    EXPECT_EQ(check.status, 0) << check.err;
  }
  EXPECT_EQ(board.Cfg(), PcBoardConfig(board.menu));
}

// A change the menu shows waits for the next caller, and config says so; --menu (bare, as
// the door commands take it) rebuilds the menu at once, also after --menu PATH; -q says
// nothing. A repair of the line ends alone changes nothing the menu shows.
TEST(Config, TheMenuWaitsForTheNextCallerUnlessToldMenu) {
  ConfigBoard board;
  const std::string pcbMenu = ReadFile(board.menu);
  ASSERT_NE(pcbMenu.find("@X"), std::string::npos);
  Result later = board.Config({"--board", "wildcat"});
  ASSERT_EQ(later.status, 0) << later.err;
  EXPECT_TRUE(later.out.ends_with("\n" + board.MenuNote())) << later.out;
  EXPECT_EQ(ReadFile(board.menu), pcbMenu);

  Result now = board.Config({"--colour", "11=@0C@", "--menu"});
  ASSERT_EQ(now.status, 0) << now.err;
  EXPECT_EQ(now.out, board.temp / "KORVANEL.CFG: line 11: colour \"@0C@\" (was \"@0B@\")\nrebuilt the menu " +
                         board.menu + "\n");
  const std::string wildcatMenu = ReadFile(board.menu);
  EXPECT_EQ(wildcatMenu.find("@X"), std::string::npos);
  EXPECT_NE(wildcatMenu.find("@0C@"), std::string::npos);

  const std::string moved = board.temp / "MOVED.MNU";
  Result both = board.Config({"--menu", moved, "--board", "pcb", "--menu", "-q"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, "");
  EXPECT_NE(ReadFile(moved).find("@X"), std::string::npos);
  EXPECT_EQ(ReadFile(board.menu), wildcatMenu);

  board.WriteCfg(Replaced(board.Cfg(), "\r\n", "\n"));
  Result repaired = board.Config({});
  ASSERT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_EQ(repaired.out, board.temp / "KORVANEL.CFG: line ends: 15 line feeds alone made CR LF\n");
  Result quiet = board.Config({"-q"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
}

// What init refuses, config refuses, and the file stays as it was.
TEST(Config, RefusesWhatInitRefuses) {
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string message;  // "%" stands for the board's directory
  };
  const std::vector<Case> cases = {
      {{"--board", "pcboard"}, 2, "--board is pcb, wildcat, ansi, mystic, synchronet or wwiv, not \"pcboard\""},
      {{"--menu", "A\nB"}, 2, "the --menu path holds a line end, an end-of-file mark or a NUL byte"},
      {{"--menu", "%/missing/DOORS.MNU"},
       1,
       "--menu %/missing/DOORS.MNU: the menu file's directory \"%/missing\" does not exist (Korvanel stops with "
       "error 76)"},
      {{"--menu", "%/korvanel.dat"},
       1,
       "--menu %/korvanel.dat: \"%/korvanel.dat\" is KORVANEL.DAT of the program directory (Korvanel stops with "
       "error 55)"},
      {{"--colour", "3=@X0C"}, 2, "--colour takes N=MACRO with N a colour line from 4 to 15, not \"3=@X0C\""},
      {{"--colour", "5=@0C@"},
       1,
       "--colour 5=@0C@: \"@0C@\" at column 1 is a Wildcat colour macro; PCBoard writes them as @X0B"},
      {{"--real-names", "--handles"}, 2, "give --real-names or --handles, not both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ConfigBoard board;
    std::vector<std::string> options;
    for (const std::string& option : c.options) options.push_back(Replaced(option, "%", board.temp.path()));
    const std::string before = board.Cfg();
    Result run = board.Config(options);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
              "korvanel-setup: " + Replaced(c.message, "%", board.temp.path()) + "\n");
    EXPECT_EQ(board.Cfg(), before);
  }
  TempDir empty;
  Result missing = RunSetup({"config", empty.path()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "korvanel-setup: " + empty / "KORVANEL.CFG" + ": no such file (korvanel-setup init creates it)\n");
  EXPECT_FALSE(FileExists(empty / "KORVANEL.CFG"));
}

// init --force starts an empty database again; one with doors needs --drop-doors, and is
// told how many doors it would lose.
TEST(Init, ForceRefusesToDropDoorsUnlessToldTo) {
  ConfigBoard board;
  const std::string cfg = board.Cfg();
  Result refused = RunSetup({"init", board.temp.path(), "--board", "wildcat", "--menu", board.menu, "--force"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "korvanel-setup: " + board.temp / "KORVANEL.DAT" +
                             ": holds 2 doors, which init --force would drop: add --drop-doors to start the "
                             "database again without them, or change KORVANEL.CFG alone with korvanel-setup config\n");
  EXPECT_EQ(ReadFile(board.temp / "KORVANEL.DAT"), board.database);
  EXPECT_EQ(board.Cfg(), cfg);

  Result dropped =
      RunSetup({"init", board.temp.path(), "--board", "wildcat", "--menu", board.menu, "--force", "--drop-doors"});
  ASSERT_EQ(dropped.status, 0) << dropped.err;
  EXPECT_EQ(ReadFile(board.temp / "KORVANEL.DAT"), HeaderSlot(1));
  // No doors left to lose: --force alone will do.
  Result again = RunSetup({"init", board.temp.path(), "--board", "pcb", "--menu", board.menu, "--force"});
  EXPECT_EQ(again.status, 0) << again.err;
}

}  // namespace
}  // namespace kvtest
