// Drop files known by name (DOOR32.SYS, DOOR.SYS, DORINFOx.DEF, CHAIN.TXT, PCBOARD.SYS),
// written here the way each board writes them, and the name each puts in the door's
// record and the menu: the handle, or the real name with "REAL NAMES" on line 3.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

const Door kDoor{"ADVENTURE QUEST", "PREVIOUS CALLER", 6, 1, 2, 3, 4};

// A drop file of these lines, each ended by `end` (the last one too).
Bytes DropFile(const std::vector<Bytes>& lines, const Bytes& end) {
  Bytes file;
  for (const Bytes& line : lines) file += line + end;
  return file;
}

// DOOR.SYS: 31 lines with the full name on line 10; `alias` adds the 21 lines of the
// 52-line form, the alias on line 36 (Synchronet writes them blank).
Bytes DoorSys(const Bytes& comPort, const Bytes& fullName, const Bytes* alias, const Bytes& end) {
  std::vector<Bytes> lines = {comPort, "38400", "8", "1", "38400", "Y", "N", "Y", "Y", fullName};
  while (lines.size() < 31) lines.push_back("LINE " + std::to_string(lines.size() + 1));
  if (alias) {
    while (lines.size() < 35) lines.push_back("LINE " + std::to_string(lines.size() + 1));
    lines.push_back(*alias);
    while (lines.size() < 52) lines.push_back("");
  }
  return DropFile(lines, end);
}

// DOOR32.SYS revision 1: line 6 the real name, line 7 the handle; `extra` lines after 11.
Bytes Door32Sys(const Bytes& realName, const Bytes& handle, const Bytes& end, int extra = 0) {
  std::vector<Bytes> lines = {"2", "5", "38400", "ENiGMA 0.0.14", "1", realName, handle, "255", "546", "1", "1"};
  for (int i = 0; i < extra; ++i) lines.push_back("");
  return DropFile(lines, end);
}

Bytes Dorinfo(const Bytes& first, const Bytes& last) {
  return DropFile({"THE BOARD", "SYSOP", "NAME", "COM1", "38400 BAUD,N,8,1", "0", first, last, "TOWN", "1",
                   "10", "60", "-1"},
                  "\r\n");
}

// WWIV's CHAIN.TXT, its line ends mixed as WWIV writes them.
Bytes ChainTxt(const Bytes& handle, const Bytes& realName) {
  return "27\r\n" + handle + "\n" + realName + "\r\n?\r\n25\nM\r\n100\r\n10/14/91\r\n80\r\n25\r\n255\r\n";
}

struct DropCase {
  const char* name;
  const char* fileName;  // as the board names it on disk and on the door's command line
  Bytes file;
  bool realNames;    // "REAL NAMES" on line 3
  Bytes storedName;  // the 22 bytes expected as the last user
};

const Bytes kDarkAngel = "DARK ANGEL";
const Bytes kBlank = "";
const Bytes kBlanks = "   ";

class KnownDropFile : public ::testing::TestWithParam<DropCase> {};

TEST_P(KnownDropFile, PutsItsNameInTheRecordAndTheMenu) {
  REQUIRE_FAKETIME();
  const DropCase& c = GetParam();
  for (Dialect dialect : {Dialect::PCBoard, Dialect::Wildcat}) {
    Board board(dialect);
    Config config = Config::For(dialect);
    if (c.realNames) config.Line(3) = "  real Names ";
    board.WriteConfig(config);
    const Bytes before = Database(2, {kDoor}, '\xEE');
    board.WriteDatabase(before);
    board.tree.Write(c.fileName, c.file);
    RunResult run = board.RunArgs({"1", "kv", c.fileName});
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    Door used = kDoor;
    used.lastUser = c.storedName;
    used.popularity = 7;
    used.hour = 14, used.minute = 5, used.month = 3, used.day = 14;
    EXPECT_BYTES(WithSlot(before, 2, DoorText(used)), board.Database());
    EXPECT_NE(board.Menu().find(c.storedName + " "), Bytes::npos);
    EXPECT_BYTES(c.file, board.tree.Read(c.fileName));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, KnownDropFile,
    ::testing::Values(
        // Synchronet on Linux: 31 lines and 21 blank ones, LF ends, the name in capitals.
        DropCase{"SynchronetDoorSys", "DOOR.SYS", DoorSys("COM1:", "JOHN SMITH", &kBlank, "\n"), false,
                 "JOHN SMITH            "},
        DropCase{"DoorSysAlias", "DOOR.SYS", DoorSys("COM1:", "JOHN SMITH", &kDarkAngel, "\r\n"), false,
                 "DARK ANGEL            "},
        DropCase{"DoorSysAliasRealNames", "door.sys", DoorSys("COM1:", "JOHN SMITH", &kDarkAngel, "\r\n"), true,
                 "JOHN SMITH            "},
        DropCase{"DoorSysAliasOfBlanks", "DOOR.SYS", DoorSys("COM1:", "JOHN SMITH", &kBlanks, "\r\n"), false,
                 "JOHN SMITH            "},
        // The 31-line form, as WWIV writes it ("COM1" with no colon).
        DropCase{"WwivDoorSys31Lines", "DOOR.SYS", DoorSys("COM1", "JOHN SMITH  ", nullptr, "\r\n"), false,
                 "JOHN SMITH            "},
        // ENiGMA on Linux: CR LF, the file name in small letters.
        DropCase{"EnigmaDoor32Handle", "door32.sys", Door32Sys("Jane Doe", "nuskool", "\r\n"), false,
                 "nuskool               "},
        DropCase{"EnigmaDoor32RealNames", "door32.sys", Door32Sys("Jane Doe", "nuskool", "\r\n"), true,
                 "Jane Doe              "},
        // EleBBS adds a blank twelfth line.
        DropCase{"EleDoor32TwelveLines", "DOOR32.SYS", Door32Sys("JANE DOE", "JD", "\r\n", 1), false,
                 "JD                    "},
        DropCase{"Door32NoHandle", "DOOR32.SYS", Door32Sys("JANE DOE", "  ", "\n"), false,
                 "JANE DOE              "},
        DropCase{"Door32LoneCarriageReturns", "DOOR32.SYS", Door32Sys("JANE DOE", "JD", "\r"), false,
                 "JD                    "},
        DropCase{"Dorinfo1", "DORINFO1.DEF", Dorinfo("JOSE", "CANSECO"), false, "JOSE CANSECO          "},
        DropCase{"DorinfoNode10", "dorinfo0.def", Dorinfo("JOSE   ", "CANSECO   "), true,
                 "JOSE CANSECO          "},
        DropCase{"DorinfoNoLastName", "DORINFOA.DEF", Dorinfo("JOSE", ""), false, "JOSE                  "},
        DropCase{"WwivChainHandle", "CHAIN.TXT", ChainTxt("EDITOR", "BOB MARX"), false,
                 "EDITOR                "},
        DropCase{"WwivChainRealNames", "chain.txt", ChainTxt("EDITOR", "BOB MARX"), true,
                 "BOB MARX              "},
        DropCase{"ChainNoHandle", "CHAIN.TXT", ChainTxt("", "BOB MARX"), false, "BOB MARX              "},
        // The PCBoard record, whatever the board type.
        DropCase{"PcboardSysOnEveryBoard", "PCBOARD.SYS", PcboardSys("MARY JONES"), false,
                 "MARY JONES            "}),
    [](const ::testing::TestParamInfo<DropCase>& row) { return std::string(row.param.name); });

// A name of no layout keeps the old rule, even "REAL NAMES" aside: the PCBoard record on a
// PCBoard board, the first line on any other, blanks kept.
TEST(KnownDropFileNames, AnyOtherNameIsTodaysRule) {
  REQUIRE_FAKETIME();
  for (const char* name : {"CALLER.DAT", "DORINFO10.DEF", "DOOR32.SYS.BAK", "XDOOR.SYS"}) {
    for (Dialect dialect : {Dialect::PCBoard, Dialect::Wildcat}) {
      Board board(dialect);
      Config config = Config::For(dialect);
      config.Line(3) = "REAL NAMES";
      board.WriteConfig(config);
      board.WriteDatabase(Database(2, {kDoor}));
      const Bytes file = dialect == Dialect::PCBoard ? PcboardSys("  MARY") : Bytes("  MARY  \r\nX\r\n");
      board.tree.Write(name, file);
      RunResult run = board.RunArgs({"1", "kv", name});
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_NE(board.Menu().find("  MARY                 "), Bytes::npos) << name;
    }
  }
}

// A file too short to hold the name's line: code 62, as a short file always is.
TEST(KnownDropFileNames, FileTooShortIsCode62) {
  REQUIRE_FAKETIME();
  struct Short {
    const char* fileName;
    Bytes file;
  } cases[] = {
      {"DOOR32.SYS", "2\r\n5\r\n38400\r\nBBS\r\n1\r\nJANE DOE\r\n"},
      {"DOOR.SYS", "COM1:\r\n38400\r\n8\r\n1\r\n"},
      {"DORINFO1.DEF", "BBS\r\nSYSOP\r\nNAME\r\nCOM1\r\n38400\r\n0\r\nJOSE\r\n"},
      {"CHAIN.TXT", "27\r\n"},
      {"CHAIN.TXT", ""},
  };
  for (const Short& c : cases) {
    Board board(Dialect::Wildcat);
    board.WriteConfig(Config::For(Dialect::Wildcat));
    const Bytes before = Database(2, {kDoor});
    board.WriteDatabase(before);
    board.tree.Write(c.fileName, c.file);
    RunResult run = board.RunArgs({"1", "kv", c.fileName});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_BYTES(LogRecord(62, "Input past end of file (" + Bytes(c.fileName) + ")"), board.Log()) << c.fileName;
    EXPECT_BYTES(before, board.Database());
  }
}

}  // namespace
}  // namespace bb
