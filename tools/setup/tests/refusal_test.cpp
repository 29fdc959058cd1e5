// What korvanel-setup refuses: a clear message on stderr, a non-zero exit, and the
// database exactly as it was.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

struct Refusal {
  std::vector<std::string> args;  // "DIR" stands for the board directory
  int status;
  std::string message;  // after "korvanel-setup: "; "DB" stands for DIR/KORVANEL.DAT
};

// Replaced searches on after each replacement: the directory's random name may itself hold "DB".
std::string Expand(const std::string& text, const std::string& dir) {
  return Replaced(Replaced(text, "DB", dir + "/KORVANEL.DAT"), "DIR", dir);
}

void ExpectRefused(const std::string& dir, const std::vector<Refusal>& cases) {
  const std::string before = ReadFile(dir + "/KORVANEL.DAT");
  for (const Refusal& c : cases) {
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(arg == "DIR" ? dir : arg);
    SCOPED_TRACE(args[0] + " " + (args.size() > 2 ? args[2] : ""));
    Result run = RunSetup(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    // A usage error adds the command's usage line after the message.
    const std::size_t usage = run.err.find("\nusage:");
    EXPECT_EQ(run.err.substr(0, usage == std::string::npos ? usage : usage + 1),
              "korvanel-setup: " + Expand(c.message, dir) + "\n");
    EXPECT_EQ(usage != std::string::npos, c.status == 2);
    EXPECT_EQ(ReadFile(dir + "/KORVANEL.DAT"), before);
  }
}

TEST(Refusals, DescriptionsThatCannotBeStored) {
  TempDir temp;
  MakeBoard(temp.path(), {"Dragon Hollow"});
  std::vector<Refusal> cases = {
      {{"add", "DIR", "Twenty-six characters long"},
       1,
       "description \"Twenty-six characters long\" is 26 characters long; a description holds at most 25"},
      {{"add", "DIR", "Chat → Sysop"}, 1, "description \"Chat → Sysop\": \"→\" (U+2192) has no code page 437 byte"},
      // Code page 437 shows a smiley for byte 1, but a menu holding that byte sends a control.
      {{"add", "DIR", "☺ Fun"}, 1, "description \"☺ Fun\": \"☺\" (U+263A) has no code page 437 byte"},
      {{"add", "DIR", "Tab\there"}, 1, "description \"Tab\there\": character 4 is a control character (U+0009)"},
      // A door without a description is a blank row in the menu.
      {{"add", "DIR", ""}, 1, "description \"\" is empty: the menu would show the door as a blank row"},
      {{"add", "DIR", "   "}, 1, "description \"   \" is all blanks: the menu would show the door as a blank row"},
      {{"describe", "DIR", "1", ""}, 1, "description \"\" is empty: the menu would show the door as a blank row"},
      {{"add", "DIR", "DELETED soon"},
       1,
       "description \"DELETED soon\" starts with DELETED, which marks a deleted door: the menu would not list it"},
      {{"describe", "DIR", "1", "Trade Routes → West"},
       1,
       "description \"Trade Routes → West\": \"→\" (U+2192) has no code page 437 byte"},
      {{"undelete", "DIR", "1", "DELETED"},
       1,
       "description \"DELETED\" starts with DELETED, which marks a deleted door: the menu would not list it"},
  };
  // A Windows command line is Unicode: it cannot carry bytes that are not UTF-8.
  if (!kv::support::ProgramsForWindows()) {
    cases.push_back({{"add", "DIR", "Caf\xe9"}, 1, "description \"Caf\xe9\": byte 0xE9 at character 4 is not UTF-8"});
  }
  ExpectRefused(temp.path(), cases);
}

TEST(Refusals, DoorsThatAreNotThereOrNotInTheRightState) {
  TempDir temp;
  WriteFile(temp / "KORVANEL.DAT", HeaderSlot(5) + LengthAndText(DoorText("Open")) + SlotBytes("DELETED") +
                                       SlotBytes("Short record") + LengthAndText(DoorText("Last")));
  ExpectRefused(
      temp.path(),
      {
          {{"describe", "DIR", "5", "x"}, 1, "DB: no door 5 (its doors are 1 to 4)"},
          {{"delete", "DIR", "9998"}, 1, "DB: no door 9998 (its doors are 1 to 4)"},
          {{"delete", "DIR", "2"}, 1, "DB: door 2 is already deleted"},
          {{"describe", "DIR", "2", "x"}, 1, "DB: door 2 is deleted (korvanel-setup undelete brings it back)"},
          {{"undelete", "DIR", "1", "x"}, 1, "DB: door 1 is not deleted"},
          {{"reset", "DIR", "3"},
           1,
           "DB: door 3: the record is 12 bytes, not 54 (korvanel-setup describe rebuilds it)"},
          {{"reset", "DIR", "0"}, 2, "door number \"0\" is not a whole number from 1 to 9998"},
          {{"reset", "DIR", "9999"}, 2, "door number \"9999\" is not a whole number from 1 to 9998"},
          {{"delete", "DIR", "+1"}, 2, "door number \"+1\" is not a whole number from 1 to 9998"},
          {{"delete", "DIR", "1", "2"}, 2, "delete takes 2 arguments, not 3"},
      });
}

TEST(Refusals, DatabasesThatCannotBeUsed) {
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file at all
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing", "", "DB: no such file (create the board's database with korvanel-setup init)"},
      {"shorter than a slot", std::string(30, 'x'),
       "DB: only 30 bytes, not even a header record (start it again with korvanel-setup init --force)"},
      {"count byte above 99", LengthAndText(std::string("\x00\x96", 2) + std::string(52, ' ')),
       "DB: the header record holds no readable door count (korvanel-setup check tells more)"},
      {"header length word 300", std::string("\x2c\x01", 2) + std::string(54, ' '),
       "DB: slot 1 has a length word above 54 (korvanel-setup check tells more)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    if (!c.bytes.empty()) WriteFile(temp / "KORVANEL.DAT", c.bytes);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add", temp.path(), "New"}, std::vector<std::string>{"list", temp.path()}}) {
      Result run = RunSetup(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "korvanel-setup: " + Expand(c.message, temp.path()) + "\n");
    }
    EXPECT_EQ(FileExists(temp / "KORVANEL.DAT"), !c.bytes.empty());
    if (!c.bytes.empty()) {
      EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), c.bytes);
    }
  }
}

TEST(Refusals, ReadOnlyDatabaseIsLeftAsItWas) {
  std::string why;
  if (!CanRunAsNobody(&why)) GTEST_SKIP() << why;
  TempDir temp;
  MakeBoard(temp.path(), {"Dragon Hollow"});
  const std::string before = ReadFile(temp / "KORVANEL.DAT");
  ASSERT_EQ(::chmod((temp / "KORVANEL.DAT").c_str(), 0444), 0);
  Result run = RunSetup({"describe", temp.path(), "1", "New Name"}, /*asNobody=*/true);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "korvanel-setup: " + temp.path() +
                         "/KORVANEL.DAT: cannot write slot 2: Path/File access error (error 75); is the file "
                         "read-only?\n");
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), before);
}

TEST(CommandLine, HelpAndUsageErrors) {
  Result help = RunSetup({"list", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out,
            "usage: korvanel-setup COMMAND DIR [ARGUMENTS]   (DIR: the board's Korvanel directory)\n"
            "  init DIR --board B --menu PATH [--force [--drop-doors]] [--owner USER]\n"
            "                                               create KORVANEL.DAT (no doors) and KORVANEL.CFG\n"
            "  config DIR [--board B] [--menu PATH] [--colour N=MACRO]... [--real-names|--handles] [--menu] [-q]\n"
            "                                               change KORVANEL.CFG alone; with no option, "
            "repair its line ends\n"
            "  add DIR DESCRIPTION [--menu]                 add a door and print its number\n"
            "  describe DIR N DESCRIPTION [--menu] [-q]     give door N a new description\n"
            "  delete DIR N [--menu] [-q]                   mark door N deleted (the number stays taken)\n"
            "  undelete DIR N DESCRIPTION [--menu] [-q]     bring deleted door N back with a new description\n"
            "  reset DIR N [--menu] [-q]                    clear door N's last user, popularity and last "
            "access\n"
            "  import DIR FILE.csv [--usage] [--menu] [-q]  add or change the doors of a CSV file as list "
            "--csv writes it\n"
            "  import-board DIR FILE --from BOARD [--delete-gone] [--dry-run] [--menu] [-q]\n"
            "                                               take the doors of the board's own door list (synchronet, "
            "vision3, wwiv, enigma)\n"
            "  restore DIR FILE [--menu] [-q]               put a backup of KORVANEL.DAT back, safe while nodes "
            "run\n"
            "  menu DIR [-q]                                rebuild the menu file as a run does, counting "
            "no use\n"
            "  list DIR [--csv|--excel|--json]              show every door (--excel: CSV as Excel opens it)\n"
            "  check DIR [--as USER]                        report damage in KORVANEL.DAT and KORVANEL.CFG\n"
            "  wiring DIR N --for BOARD [--korvanel PATH]   print how BOARD starts Korvanel beside door N\n"
            "B, the board: pcb, wildcat, ansi, mystic, synchronet or wwiv.\n"
            "BOARD, for wiring: enigma, synchronet, mystic, wwiv, talisman, pcboard, wildcat.\n"
            "--menu rebuilds the menu right after the change (config: --menu with no PATH after it);\n"
            "-q (--quiet) prints nothing on success.\n"
            "korvanel-setup --help shows this text, korvanel-setup --version the version.\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"frobnicate", "x"}}) {
    Result run = RunSetup(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("\n" + help.out), std::string::npos) << run.err;
  }
  Result both = RunSetup({"list", "somewhere", "--csv", "--json"});
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.err,
            "korvanel-setup: list takes one of --csv, --excel and --json\n"
            "usage: korvanel-setup list DIR [--csv|--excel|--json]\n");
}

// A DIR without KORVANEL.DAT, where what was meant is plain, is refused naming it, not with
// a suggestion to make a new board: the arguments swapped, or the board's own directory.
TEST(CommandLine, HintsAboutAMisplacedDirectory) {
  TempDir temp;
  const std::string kv = temp / "bbs/kv";
  MakeBoard(kv, {"Dragon Hollow"});
  const std::string before = ReadFile(kv + "/KORVANEL.DAT");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"add", "Dragon Hollow", kv},
       "Dragon Hollow/KORVANEL.DAT: no such file, but " + kv +
           " holds a board's KORVANEL.DAT: DIR comes first "
           "(korvanel-setup add " +
           kv + " \"Dragon Hollow\")"},
      {{"list", temp / "bbs"},
       temp / "bbs/KORVANEL.DAT: no such file, but " + kv +
           " holds a board's KORVANEL.DAT: is that the Korvanel "
           "directory meant? (korvanel-setup list " +
           kv + ")"},
      {{"describe", temp / "bbs", "1", "New Name"},
       temp / "bbs/KORVANEL.DAT: no such file, but " + kv +
           " holds a board's KORVANEL.DAT: is that the Korvanel "
           "directory meant? (korvanel-setup describe " +
           kv + " 1 \"New Name\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Result run = RunSetupIn(temp.path(), c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "korvanel-setup: " + c.message + "\n");
    EXPECT_EQ(ReadFile(kv + "/KORVANEL.DAT"), before);
    EXPECT_FALSE(FileExists(temp / "Dragon Hollow"));
  }
}

// The version is project()'s, the one the package and the man pages carry.
TEST(CommandLine, VersionIsTheBuildsOwn) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"list", "somewhere", "--version"}}) {
    Result run = RunSetup(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, std::string("korvanel-setup ") + KORVANEL_VERSION + "\n");
  }
}

// After "--" an argument that looks like an option is a description.
TEST(CommandLine, DoubleDashEndsOptions) {
  TempDir temp;
  MakeBoard(temp.path(), {});
  Result run = RunSetup({"add", temp.path(), "--", "--help wanted--"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), HeaderSlot(2) + LengthAndText(DoorText("--help wanted--")));
}

}  // namespace
}  // namespace kvtest
