// check: every kind of damage in a hand-broken KORVANEL.DAT or KORVANEL.CFG is named, on
// stderr with its door or line number, and makes the exit status 1.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

std::vector<std::string> WarningsOf(const std::string& err, const std::string& path) {
  std::vector<std::string> warnings;
  const std::string prefix = "korvanel-setup: " + path + ": warning: ";
  for (std::size_t start = 0, end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = err.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0) warnings.push_back(line.substr(prefix.size()));
  }
  return warnings;
}

TEST(Check, AFreshBoardOfEachKindHasNoProblems) {
  for (const char* board : {"pcb", "wildcat"}) {
    SCOPED_TRACE(board);
    TempDir temp;
    ASSERT_EQ(RunSetup({"init", temp.path(), "--board", board, "--menu", temp / "DOORS.MNU"}).status, 0);
    ASSERT_EQ(RunSetup({"add", temp.path(), "One"}).status, 0);
    ASSERT_EQ(RunSetup({"add", temp.path(), "Two"}).status, 0);
    ASSERT_EQ(RunSetup({"delete", temp.path(), "1"}).status, 0);
    Result run = RunSetup({"check", temp.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, temp.path() + "/KORVANEL.DAT: 2 doors (1 deleted), no problems\n" + temp.path() +
                           "/KORVANEL.CFG: " + (board == std::string("pcb") ? "PCBoard" : "Wildcat") + ", menu " +
                           temp.path() + "/DOORS.MNU, no problems\n");
  }
}

TEST(Check, NamesEveryKindOfDatabaseDamage) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> problems;
  };
  const std::vector<Case> cases = {
      {"broken doors",
       HeaderSlot(4) + SlotBytes(DoorText("Fine", "X", {0, 1, 2}, {23, 59, 12, 31})) + std::string("\x3c\x00", 2) +
           std::string(54, ' ') +                        // door 2: length word 60
           SlotBytes("Twenty-nine bytes of descript") +  // door 3: short, not deleted
           SlotBytes(DoorText("Bad digits", "", {0, 120, 0}, {24, 60, 13, 0})) +
           SlotBytes(DoorText("Worse", "", {0, 0, 0}, {150, 0, 0, 32})) +
           LengthAndText("DELETED"),  // door 6: short but deleted: fine
       {"door 2: length word 60 is above 54 (Korvanel stops with error 59)",
        "door 3: the record is 29 bytes, not 54: the menu would show another door's values in its row",
        "door 4: popularity byte 2 is 120, above 99", "door 4: access hour 24 is impossible (0 to 23)",
        "door 4: access minute 60 is impossible (0 to 59)", "door 4: access month 13 is impossible (1 to 12)",
        "door 4: access day 0 is impossible (1 to 31)", "door 5: access hour byte is 150, above 99",
        "door 5: access month 0 is impossible (1 to 12)", "door 5: access day 32 is impossible (1 to 31)",
        "header: the door count is 4 but the highest door is 6: the menu leaves out doors 4 to 6 (the count "
        "should be 7)"}},
      {"file cut inside a record",
       HeaderSlot(3) + SlotBytes(DoorText("One")) + LengthAndText(DoorText("Cut")).substr(0, 32),
       {"door 2: the file ends inside the record, 24 of its 54 bytes missing"}},
      {"count beyond the file",
       HeaderSlot(6) + SlotBytes(DoorText("One")) + LengthAndText(DoorText("Two")),
       {"header: the door count is 6 but the highest door is 2: the menu lists doors 3 to 5, which have no "
        "records (the count should be 3)"}},
      {"count byte above 99", SlotBytes(std::string("\x00\x96", 2)), {"header: door count byte 2 is 150, above 99"}},
      {"header of one byte",
       SlotBytes("\x05") + LengthAndText(DoorText("One")),
       {"header: the text is 1 byte, too short for the door count (Korvanel stops with error 5)"}},
      {"header length word 300",
       std::string("\x2c\x01", 2) + std::string(54, ' '),
       {"header: length word 300 is above 54 (Korvanel stops with error 59)"}},
      {"shorter than a slot",
       std::string(40, 'x'),
       {"only 40 bytes, less than the 56-byte header record: Korvanel shows \"Please run SETUP first!\", counts no "
        "use and leaves the file as it is (korvanel-setup init --force makes a new one)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    ASSERT_EQ(RunSetup({"init", temp.path(), "--board", "pcb", "--menu", temp / "DOORS.MNU"}).status, 0);
    WriteFile(temp / "KORVANEL.DAT", c.bytes);
    Result run = RunSetup({"check", temp.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ProblemsOf(run.err, temp / "KORVANEL.DAT"), c.problems);
    EXPECT_EQ(ProblemsOf(run.err, temp / "KORVANEL.CFG"), std::vector<std::string>{});
    EXPECT_EQ(run.out, temp.path() + "/KORVANEL.DAT: " + std::to_string(c.problems.size()) +
                           (c.problems.size() == 1 ? " problem\n" : " problems\n") + temp.path() +
                           "/KORVANEL.CFG: PCBoard, menu " + temp.path() + "/DOORS.MNU, no problems\n");
    EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), c.bytes) << "check only reads";
  }
}

// A PCBoard configuration with one line changed (or the whole file reshaped).
// "DIR" stands for the board's directory.
std::string PcbWith(int line, std::string_view text) {
  std::string config = PcBoardConfig("DIR/DOORS.MNU");
  std::size_t start = 0;
  for (int i = 1; i < line; ++i) start = config.find("\r\n", start) + 2;
  config.replace(start, config.find("\r\n", start) - start, text);
  return config;
}

TEST(Check, NamesEveryKindOfConfigurationProblem) {
  struct Case {
    const char* what;
    std::string config;
    std::vector<std::string> problems;
  };
  const std::string good = PcBoardConfig("DIR/DOORS.MNU");
  const std::vector<Case> cases = {
      {"line feeds alone",
       Replaced(good, "\r\n", "\n"),
       {"holds only 1 line; Korvanel reads 15 and stops with error 62",
        "line 1 ends with a line feed alone (15 such line ends in the first 15 lines): Korvanel needs CR LF and "
        "reads such lines as one"}},
      {"carriage return alone",
       Replaced(good, "DOORS.MNU\r\n\r\n", "DOORS.MNU\r\n\r"),
       {"line 3 ends with a carriage return alone (1 such line end in the first 15 lines): lines end with CR LF"}},
      {"fourteen lines",
       good.substr(0, good.size() - 6),
       {"holds only 14 lines; Korvanel reads 15 and stops with error 62"}},
      {"end-of-file mark in line 12",
       PcbWith(12, "@X0A\x1a"),
       {"holds only 12 lines; Korvanel reads 15 and stops with error 62",
        "line 12 holds an end-of-file mark (0x1A): Korvanel reads nothing after it"}},
      {"PCBOARD for PCB",
       PcbWith(1, "PCBoard"),
       {"line 1: board type \"PCBoard\" selects Wildcat: only PCB, with nothing around it, selects PCBoard"}},
      {"unknown board type",
       Replaced(WildcatConfig("DIR/DOORS.MNU"), "WILDCAT", "Wildcat 4"),
       {"line 1: board type \"Wildcat 4\" is neither PCB nor WILDCAT; Korvanel takes it for Wildcat"}},
      {"no board type",
       Replaced(WildcatConfig("DIR/DOORS.MNU"), "WILDCAT", ""),
       {"line 1: no board type; Korvanel takes that for Wildcat (write PCB or WILDCAT)"}},
      {"no menu path", PcbWith(2, ""), {"line 2: no menu file path (Korvanel stops with error 52)"}},
      {"menu directory missing",
       PcbWith(2, "C:\\NOWHERE\\DOORS.MNU"),
       // Linux takes any drive letter for the root; on Windows C: is a drive of its own.
       {"line 2: the menu file's directory \"" +
        std::string(kv::support::ProgramsForWindows() ? "C:\\NOWHERE" : "/NOWHERE") +
        "\" does not exist (Korvanel stops with error 76)"}},
      {"menu is a directory",
       PcbWith(2, "DIR"),
       {"line 2: \"DIR\" is a directory, not a file (Korvanel stops with error 75)"}},
      {"menu is the database",
       PcbWith(2, "DIR/korvanel.dat"),
       {"line 2: \"DIR/korvanel.dat\" is KORVANEL.DAT of the program directory (Korvanel stops with error 55)"}},
      {"menu is the configuration",
       PcbWith(2, "DIR\\Korvanel.Cfg"),
       {"line 2: \"DIR\\Korvanel.Cfg\" is KORVANEL.CFG of the program directory (the first run would write the "
        "menu over the configuration)"}},
      {"menu is the error log, not there yet",
       PcbWith(2, "DIR/error.log"),
       {"line 2: \"DIR/error.log\" is ERROR.LOG of the program directory (every run would write the menu over the "
        "error log)"}},
      {"Wildcat macro on PCBoard",
       PcbWith(7, "@0A@"),
       {"line 7 (heading \"Last User\" colour): \"@0A@\" at column 1 is a Wildcat colour macro; PCBoard writes "
        "them as @X0B"}},
      {"blank after a macro",
       PcbWith(11, "@X0B "),
       {"line 11 (description colour): \" \" at column 5 is not a PCBoard colour macro (such as @X0B) and would "
        "show on the menu as text"}},
      {"not hexadecimal",
       PcbWith(15, "@x1f@X0G"),
       {"line 15 (access date colour): \"@X0G\" at column 5 is not a PCBoard colour macro (such as @X0B) and "
        "would show on the menu as text"}},
      // A colour line is written each time its colour is used: exactly one macro.
      {"empty colour line",
       PcbWith(5, ""),
       {"line 5 (heading \"Door\" colour): empty, so the menu shows this part in whatever colour came before it "
        "(write one PCBoard colour macro, such as @X0B)"}},
      {"two macros",
       PcbWith(10, "@x1e@X0e"),
       {"line 10 (door number colour): 2 colour macros where one is meant: Korvanel writes the whole line into the "
        "menu each time it uses the colour, so only the last one shows and the others only make the menu bigger "
        "(keep one, such as @X0B)"}},
      {"half a megabyte of macros",
       PcbWith(4, Replaced(std::string(131072, '.'), ".", "@X0B")),
       {"line 4 (frame colour): 131072 colour macros where one is meant: Korvanel writes the whole line into the "
        "menu each time it uses the colour, so only the last one shows and the others only make the menu bigger "
        "(keep one, such as @X0B)"}},
      {"a line longer than a megabyte",
       PcbWith(5, std::string((1 << 20) + 1, 'x')),
       {"line 5 has no line end in its first MiB; Korvanel stops there with error 62"}},
      {"long line of text quoted in part",
       PcbWith(11, "@X0B" + std::string(100000, 'x')),
       {"line 11 (description colour): \"xxxxxxxxxxxxxxxx\"... at column 5 is not a PCBoard colour macro (such as "
        "@X0B) and would show on the menu as text"}},
      {"PCBoard macro on Wildcat",
       Replaced(WildcatConfig("DIR/DOORS.MNU"), "@0D@", "@X0D"),
       {"line 13 (popularity colour): \"@X0D\" at column 1 is a PCBoard colour macro; Wildcat writes them as @0B@"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectConfigurationProblems("DOORS.MNU", c.config, c.problems);
  }
}

// Well-formed lines that are easy to take for mistakes: small hexadecimal digits and a
// small x, lines after the fifteenth, no line end on the last.
TEST(Check, AcceptsWhatKorvanelReadsWell) {
  TempDir temp;
  ASSERT_EQ(RunSetup({"init", temp.path(), "--board", "pcb", "--menu", temp / "DOORS.MNU"}).status, 0);
  std::string config = Replaced(PcbWith(1, "pcb"), "DIR", temp.path());
  config = Replaced(config, "@X0E\r\n@X0E\r\n@X0E\r\n", "@x1e\r\n@X0e\r\n@X8F\r\n");
  WriteFile(temp / "KORVANEL.CFG", config + "anything\nat all\x1a");
  Result run = RunSetup({"check", temp.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  WriteFile(temp / "KORVANEL.CFG", config.substr(0, config.size() - 2));
  run = RunSetup({"check", temp.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// Korvanel takes a relative menu path from the directory the board starts it in, and so
// does check: from where it runs, with a warning, which alone does not fail the check.
TEST(Check, RelativeMenuPathIsTakenFromTheCurrentDirectory) {
  TempDir temp;
  MakeBoard(temp / "kv", {"One"});
  ASSERT_EQ(::mkdir((temp / "kv/menus").c_str(), 0755), 0);
  WriteFile(temp / "kv/KORVANEL.CFG", PcBoardConfig("menus/DOORS.MNU"));
  const std::string warning =
      "line 2: \"menus/DOORS.MNU\" is relative, so where the menu goes depends on the "
      "directory the board starts Korvanel in (from here: \"";
  const std::string warningEnd = "/menus/DOORS.MNU\"); an absolute path does not";

  Result inBoard = RunSetupIn(temp / "kv", {"check", temp / "kv"});
  EXPECT_EQ(inBoard.status, 0) << inBoard.err;
  EXPECT_EQ(ProblemsOf(inBoard.err, temp / "kv/KORVANEL.CFG"), std::vector<std::string>{});
  EXPECT_EQ(WarningsOf(inBoard.err, temp / "kv/KORVANEL.CFG"),
            std::vector<std::string>{warning + temp.path() + "/kv" + warningEnd});
  EXPECT_EQ(inBoard.out, temp.path() + "/kv/KORVANEL.DAT: 1 door, no problems\n" + temp.path() +
                             "/kv/KORVANEL.CFG: PCBoard, menu menus/DOORS.MNU, no problems, 1 warning\n");

  Result elsewhere = RunSetupIn(temp.path(), {"check", temp / "kv"});
  EXPECT_EQ(elsewhere.status, 1);
  EXPECT_EQ(ProblemsOf(elsewhere.err, temp / "kv/KORVANEL.CFG"),
            std::vector<std::string>{"line 2: the menu file's directory \"menus\" does not exist (Korvanel stops with "
                                     "error 76)"});
  EXPECT_EQ(WarningsOf(elsewhere.err, temp / "kv/KORVANEL.CFG"),
            std::vector<std::string>{warning + temp.path() + warningEnd});
}

// Linux keeps names that differ only in letter case apart, and a run reads one of them: a
// warning names each group, and the check still passes.
TEST(Check, NamesInTheProgramDirectoryAlikeButForCase) {
  TempDir temp;
  MakeBoard(temp / "kv", {"One"});
  WriteFile(temp / "kv/korvanel.cfg", "an old copy\r\n");
  WriteFile(temp / "kv/Korvanel.Cfg", "another\r\n");
  WriteFile(temp / "kv/error.log", "");
  WriteFile(temp / "kv/ERROR.LOG", "");
  WriteFile(temp / "kv/notes.txt", "");
  Result run = RunSetup({"check", temp / "kv"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string why =
      " differ only in letter case: a run opens the one spelled as it names the file "
      "(KORVANEL.CFG, KORVANEL.DAT and ERROR.LOG in capitals), so a change to another reaches "
      "no run; keep one";
  EXPECT_EQ(
      WarningsOf(run.err, temp / "kv"),
      (std::vector<std::string>{"ERROR.LOG and error.log" + why, "KORVANEL.CFG, Korvanel.Cfg and korvanel.cfg" + why}));
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), temp.path() + "/kv: no problems, 2 warnings");
}

// A board laid out by hand in a directory the board's command line cannot carry.
TEST(Check, ProgramDirectoryWithABlank) {
  TempDir temp;
  ASSERT_EQ(::mkdir((temp / "my bbs").c_str(), 0755), 0);
  WriteFile(temp / "my bbs/KORVANEL.DAT", HeaderSlot(1));
  WriteFile(temp / "my bbs/KORVANEL.CFG", PcBoardConfig(temp / "DOORS.MNU"));
  Result run = RunSetup({"check", temp / "my bbs"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ProblemsOf(run.err, temp / "my bbs"),
            std::vector<std::string>{"the program directory holds a blank: the board hands Korvanel one command "
                                     "line, cut at its blanks, so this directory can never reach it and every run "
                                     "would end with exit status 255 (choose one without blanks)"});
  EXPECT_EQ(run.out, temp.path() + "/my bbs: 1 problem\n" + temp.path() +
                         "/my bbs/KORVANEL.DAT: 0 doors, no problems\n" + temp.path() +
                         "/my bbs/KORVANEL.CFG: PCBoard, menu " + temp.path() + "/DOORS.MNU, no problems\n");
}

// The same file under another name: a hard link, a symbolic link.
TEST(Check, MenuLinkedToOneOfKorvanelsFiles) {
  TempDir temp;
  MakeBoard(temp / "kv", {"One"});
  ASSERT_EQ(::link((temp / "kv/KORVANEL.CFG").c_str(), (temp / "hard").c_str()), 0);
  ASSERT_EQ(::symlink((temp / "kv/KORVANEL.DAT").c_str(), (temp / "soft").c_str()), 0);
  for (const char* name : {"hard", "soft"}) {
    SCOPED_TRACE(name);
    const std::string link = temp / name;
    WriteFile(temp / "kv/KORVANEL.CFG", PcBoardConfig(link));  // in place: the hard link sees it too
    Result run = RunSetup({"check", temp / "kv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ProblemsOf(run.err, temp / "kv/KORVANEL.CFG"),
              std::vector<std::string>{"line 2: \"" + link + "\" is " +
                                       (name == std::string("hard")
                                            ? "KORVANEL.CFG of the program directory (the first run would write the "
                                              "menu over the configuration)"
                                            : "KORVANEL.DAT of the program directory (Korvanel stops with error 55)")});
  }
}

// Another program may have stored control bytes in a description, which describe refuses;
// the menu would hand them to every caller's terminal. A deleted door is never listed.
TEST(Check, NamesControlBytesInADescription) {
  TempDir temp;
  ASSERT_EQ(RunSetup({"init", temp.path(), "--board", "pcb", "--menu", temp / "DOORS.MNU"}).status, 0);
  const std::string bytes = HeaderSlot(5) + SlotBytes(DoorText("Fine \x01 glyphs? no")) +
                            SlotBytes(DoorText("\x1b[2JWipe\x07")) + SlotBytes(DoorText("Fine")) +
                            LengthAndText("DELETED" + DoorText("\x1b[5m").substr(7));
  WriteFile(temp / "KORVANEL.DAT", bytes);
  Result run = RunSetup({"check", temp.path()});
  EXPECT_EQ(run.status, 1);
  const std::string fix =
      "which the menu sends to every caller's terminal as it is (give the door a new "
      "description: korvanel-setup describe " +
      temp.path();
  EXPECT_EQ(ProblemsOf(run.err, temp / "KORVANEL.DAT"),
            (std::vector<std::string>{
                "door 1: the description holds control byte 0x01 (SOH) at character 6, " + fix + " 1 DESCRIPTION)",
                "door 2: the description holds control bytes 0x1B (ESC) at character 1, 0x07 "
                "(BEL) at character 9, " +
                    fix + " 2 DESCRIPTION)"}));
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), bytes) << "check only reads";
}

// Every run writes the menu under its name and .KVTMP first, which a name of 250 bytes
// takes past the 255 a file name may have.
TEST(Check, MenuNameTooLongForItsTemporaryName) {
  for (std::size_t length : {249, 250}) {
    SCOPED_TRACE(length);
    TempDir temp;
    MakeBoard(temp / "kv", {"One"});
    const std::string menu = temp / std::string(length, 'M');
    WriteFile(temp / "kv/KORVANEL.CFG", PcBoardConfig(menu));
    Result run = RunSetup({"check", temp / "kv"});
    if (length == 249) {
      EXPECT_EQ(run.status, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ProblemsOf(run.err, temp / "kv/KORVANEL.CFG"),
              std::vector<std::string>{"line 2: the menu's file name is 250 bytes long, so the name every run writes "
                                       "the menu under first, with .KVTMP after it, is 256, more than the 255 a file "
                                       "name may have: every run stops with error 64 (choose a name of at most 249 "
                                       "bytes)"});
    if (kv::support::ProgramsForWindows()) continue;  // the path is past what Windows takes whole anyway
    WriteFile(temp / "PCBOARD.SYS", std::string(128, ' '));
    Result korvanel = RunKorvanel({"1", temp / "kv", temp / "PCBOARD.SYS"}, temp.path());
    EXPECT_NE(ReadFile(temp / "kv/ERROR.LOG").find("Error in Korvanel:  64"), std::string::npos) << korvanel.out;
  }
}

// A menu path ending with blanks or dots is the path without them, for Korvanel on Linux as
// on DOS and Windows: check says so, and the run writes the menu the board reads.
TEST(Check, MenuPathEndingWithBlanksOrDots) {
  TempDir temp;
  MakeBoard(temp.path(), {"Dragon Hollow"});
  const std::string menu = StoredPath(temp / "DOORS.MNU");
  WriteFile(temp / "KORVANEL.CFG", PcBoardConfig(menu + ". "));
  Result run = RunSetup({"check", temp.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(WarningsOf(run.err, temp / "KORVANEL.CFG"),
            std::vector<std::string>{"line 2: \"" + temp.path() +
                                     "/DOORS.MNU. \" ends with blanks or dots, which "
                                     "Korvanel drops as DOS and Windows do: the menu is \"" +
                                     temp.path() + "/DOORS.MNU\"; write it so"});
  std::string caller = std::string(84, ' ') + "ALICE";
  caller.resize(144, ' ');
  WriteFile(temp / "PCBOARD.SYS", caller);
  EXPECT_EQ(RunKorvanel({"1", temp.path(), temp / "PCBOARD.SYS"}, temp.path()).status, 0);
  EXPECT_TRUE(FileExists(temp / "DOORS.MNU"));
  EXPECT_FALSE(FileExists(temp / "DOORS.MNU. "));
  EXPECT_FALSE(FileExists(temp / "ERROR.LOG"));
}

TEST(Check, MissingFiles) {
  TempDir temp;
  Result run = RunSetup({"check", temp.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "korvanel-setup: " + temp.path() +
                         "/KORVANEL.DAT: no such file (create it with korvanel-setup init)\n" + "korvanel-setup: " +
                         temp.path() + "/KORVANEL.CFG: no such file (create it with korvanel-setup init)\n");
  EXPECT_EQ(run.out, temp.path() + "/KORVANEL.DAT: 1 problem\n" + temp.path() + "/KORVANEL.CFG: 1 problem\n");
  EXPECT_FALSE(FileExists(temp / "KORVANEL.DAT"));
}

}  // namespace
}  // namespace kvtest
