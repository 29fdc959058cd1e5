// init and check for the boards of the newer dialects: ANSI, Mystic, Synchronet and WWIV,
// each in its own colour codes, the same colours as the PCBoard and Wildcat defaults.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

struct BoardCase {
  const char* option;
  const char* name;         // line 1
  const char* shown;        // as check names it
  std::string colourLines;  // lines 4 to 15, each with its CR LF
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const BoardCase kBoards[] = {
    {"ansi", "ANSI", "ANSI",
     Lines({"\x1B[0;1;34;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m",
            "\x1B[0;1;33;40m", "\x1B[0;1;37;40m", "\x1B[0;1;36;40m", "\x1B[0;1;32;40m", "\x1B[0;1;35;40m",
            "\x1B[0;1;31;40m", "\x1B[0;1;31;40m"})},
    {"mystic", "MYSTIC", "Mystic",
     Lines({"|09|16", "|14|16", "|14|16", "|14|16", "|14|16", "|14|16", "|15|16", "|11|16", "|10|16", "|13|16",
            "|12|16", "|12|16"})},
    {"synchronet", "SYNCHRONET", "Synchronet",
     Lines({"\x01N\x01"
            "B\x01H",
            "\x01N\x01Y\x01H", "\x01N\x01Y\x01H", "\x01N\x01Y\x01H", "\x01N\x01Y\x01H", "\x01N\x01Y\x01H",
            "\x01N\x01W\x01H",
            "\x01N\x01"
            "C\x01H",
            "\x01N\x01G\x01H", "\x01N\x01M\x01H", "\x01N\x01R\x01H", "\x01N\x01R\x01H"})},
    // WWIV writes the ANSI codes (and no SAUCE record).
    {"wwiv", "WWIV", "WWIV",
     Lines({"\x1B[0;1;34;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m", "\x1B[0;1;33;40m",
            "\x1B[0;1;33;40m", "\x1B[0;1;37;40m", "\x1B[0;1;36;40m", "\x1B[0;1;32;40m", "\x1B[0;1;35;40m",
            "\x1B[0;1;31;40m", "\x1B[0;1;31;40m"})},
};

TEST(Boards, InitWritesEachBoardsCodesAndCheckFindsNoProblem) {
  for (const BoardCase& b : kBoards) {
    SCOPED_TRACE(b.option);
    TempDir temp;
    Result run = RunSetup({"init", temp.path(), "--board", b.option, "--menu", temp / "DOORS.ANS"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(temp / "KORVANEL.CFG"),
              std::string(b.name) + "\r\n" + temp / "DOORS.ANS" + "\r\n\r\n" + b.colourLines);
    Result check = RunSetup({"check", temp.path()});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("/KORVANEL.CFG: " + std::string(b.shown) + ", menu " + temp.path() +
                             "/DOORS.ANS; caller files read by name: DOOR32.SYS, DOOR.SYS, DORINFOx.DEF, CHAIN.TXT, "
                             "PCBOARD.SYS, any other by its first line, no problems\n"),
              std::string::npos)
        << check.out;
    // Not even that ANSI's colour lines are another board's: WWIV writes the same.
    EXPECT_EQ(check.err.find("warning"), std::string::npos) << check.err;
  }
}

// A configuration of the board's with one line changed. "DIR" is the board's directory.
std::string With(const BoardCase& b, int line, std::string_view text) {
  std::string config = std::string(b.name) + "\r\nDIR/DOORS.ANS\r\n\r\n" + b.colourLines;
  std::size_t start = 0;
  for (int i = 1; i < line; ++i) start = config.find("\r\n", start) + 2;
  config.replace(start, config.find("\r\n", start) - start, text);
  return config;
}

// Messages show a Korvanel file's bytes as code page 437 shows them: Ctrl-A as a smiling
// face, the escape as an arrow.
const std::string kSmile = "\u263A";
const std::string kArrow = "\u2190";

TEST(Boards, CheckKnowsEachBoardsColourLines) {
  const BoardCase& ansi = kBoards[0];
  const BoardCase& mystic = kBoards[1];
  const BoardCase& synchronet = kBoards[2];
  struct Case {
    const char* what;
    std::string config;
    std::vector<std::string> problems;
  };
  const std::vector<Case> cases = {
      {"PCBoard macro on Mystic",
       With(mystic, 7, "@X0A"),
       {"line 7 (heading \"Last User\" colour): \"@X0A\" at column 1 is a PCBoard colour macro; Mystic writes "
        "them as |11|16"}},
      {"foreground alone on Mystic",
       With(mystic, 11, "|11"),
       {"line 11 (description colour): \"|11\" at column 1 is not a Mystic colour macro (such as |11|16) and would "
        "show on the menu as text"}},
      {"two Mystic colours",
       With(mystic, 10, "|15|16|11|16"),
       {"line 10 (door number colour): 2 colour macros where one is meant: Korvanel writes the whole line into the "
        "menu each time it uses the colour, so only the last one shows and the others only make the menu bigger "
        "(keep one, such as |11|16)"}},
      {"Mystic codes on Synchronet",
       With(synchronet, 12, "|10|16"),
       {"line 12 (last user colour): \"|10|16\" at column 1 is a Mystic colour macro; Synchronet writes them as "
        "\"" +
        kSmile + "N" + kSmile + "C" + kSmile + "H\""}},
      {"Synchronet colour without normal first",
       With(synchronet, 13, "\x01M\x01H"),
       {"line 13 (popularity colour): \"" + kSmile + "M" + kSmile +
        "H\" at column 1 is not a Synchronet colour "
        "macro (such as \"" +
        kSmile + "N" + kSmile + "C" + kSmile + "H\") and would show on the menu as text"}},
      {"ANSI bold alone keeps the colour before it",
       With(ansi, 14, "\x1B[1;36m"),
       {"line 14 (access time colour): \"" + kArrow +
        "[1;36m\" at column 1 is not an ANSI colour macro (such as "
        "\"" +
        kArrow + "[0;1;36;40m\") and would show on the menu as text"}},
      {"Mystic board type with more words",
       With(mystic, 1, "Mystic BBS"),
       {"line 1: board type \"Mystic BBS\" selects Wildcat: only MYSTIC, with nothing around it, selects Mystic"}},
      {"the software's name",
       Replaced(WildcatConfig("DIR/DOORS.ANS"), "WILDCAT", "ENiGMA"),
       {"line 1: board type \"ENiGMA\" is neither PCB nor WILDCAT; Korvanel takes it for Wildcat (for ENiGMA, "
        "write ANSI)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectConfigurationProblems("DOORS.ANS", c.config, c.problems);
  }
}

// Mystic reads |24 to |31 (the backgrounds 8 to 15) and drops them without a colour
// (bbs_io.pas, ParseMCI): check warns of a colour line that leaves one, and passes.
TEST(Boards, CheckWarnsOfMysticsBrightBackgrounds) {
  const BoardCase& mystic = kBoards[1];
  const struct {
    const char* line;
    bool warned;
  } cases[] = {{"|11|24", true}, {"|31|14", true}, {"|11|23", false}, {"|11|16", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir temp;
    ASSERT_EQ(RunSetup({"init", temp.path(), "--board", "mystic", "--menu", temp / "DOORS.ASC"}).status, 0);
    std::string config = With(mystic, 11, c.line);
    config.replace(config.find("DIR"), 3, temp.path());
    config.replace(config.find("DOORS.ANS"), 9, "DOORS.ASC");
    WriteFile(temp / "KORVANEL.CFG", config);
    Result run = RunSetup({"check", temp.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string warning = "warning: line 11 (description colour): \"" + std::string(c.line) +
                                "\" sets a background of 8 to 15, which Mystic drops without a colour: this part "
                                "keeps the background before it (use a background of 0 to 7, such as |11|16)\n";
    EXPECT_EQ(run.err.find(warning) != std::string::npos, c.warned) << run.err;
  }
}

// A configuration of one board under another's type: check names the board and the drop
// files Korvanel reads by name.
TEST(Boards, CheckSaysWhichBoardTheColourLinesAreOf) {
  TempDir temp;
  ASSERT_EQ(RunSetup({"init", temp.path(), "--board", "mystic", "--menu", temp / "DOORS.ASC"}).status, 0);
  std::string config = ReadFile(temp / "KORVANEL.CFG");
  WriteFile(temp / "KORVANEL.CFG", "PCB" + config.substr(config.find("\r\n")));
  Result run = RunSetup({"check", temp.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("warning: lines 4 to 15 are Mystic colour macros: for a Mystic board write MYSTIC on line "
                         "1 (korvanel-setup config --board mystic); on every board Korvanel reads the caller's name "
                         "from DOOR32.SYS, DOOR.SYS, DORINFOx.DEF, CHAIN.TXT, PCBOARD.SYS by their names\n"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace kvtest
