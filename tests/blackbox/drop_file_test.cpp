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
  return DropFile(
      {"THE BOARD", "SYSOP", "NAME", "COM1", "38400 BAUD,N,8,1", "0", first, last, "TOWN", "1", "10", "60", "-1"},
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
        DropCase{"Door32NoHandle", "DOOR32.SYS", Door32Sys("JANE DOE", "  ", "\n"), false, "JANE DOE              "},
        DropCase{"Door32LoneCarriageReturns", "DOOR32.SYS", Door32Sys("JANE DOE", "JD", "\r"), false,
                 "JD                    "},
        DropCase{"Dorinfo1", "DORINFO1.DEF", Dorinfo("JOSE", "CANSECO"), false, "JOSE CANSECO          "},
        DropCase{"DorinfoNode10", "dorinfo0.def", Dorinfo("JOSE   ", "CANSECO   "), true, "JOSE CANSECO          "},
        DropCase{"DorinfoNoLastName", "DORINFOA.DEF", Dorinfo("JOSE", ""), false, "JOSE                  "},
        DropCase{"WwivChainHandle", "CHAIN.TXT", ChainTxt("EDITOR", "BOB MARX"), false, "EDITOR                "},
        DropCase{"WwivChainRealNames", "chain.txt", ChainTxt("EDITOR", "BOB MARX"), true, "BOB MARX              "},
        DropCase{"ChainNoHandle", "CHAIN.TXT", ChainTxt("", "BOB MARX"), false, "BOB MARX              "},
        // The PCBoard record, whatever the board type.
        DropCase{"PcboardSysOnEveryBoard", "PCBOARD.SYS", PcboardSys("MARY JONES"), false, "MARY JONES            "}),
    [](const ::testing::TestParamInfo<DropCase>& row) { return std::string(row.param.name); });

// ---- Each board's own writer ------------------------------------------------------------
// One caller on every board: handle "Night Owl", real name "Jane Q Public", node 3.

// A drop file as a board writes it: `lines`, each ended by `end`.
Bytes Lines(std::initializer_list<Bytes> lines, const Bytes& end) { return DropFile(lines, end); }

// Synchronet's xtrn_sec.cpp, DOOR.SYS: line 10 the name it uses (the alias, or the real
// name for a program set to "Use Real Name"), line 36 `useron.handle`, its 8-byte chat
// handle. The 31-line type ends with 21 empty lines. LF ends for a native program, else CR LF.
Bytes SynchronetDoorSys(const Bytes& name, bool fiftyTwoLines, const Bytes& end) {
  Bytes file =
      Lines({"COM0:",    "38400",    "8",        "3",  "38400", "Y",        "Y",    "Y",  "Y",  name, "Anytown, ST",
             "555-0100", "555-0100", "SECRET",   "50", "12",    "12/30/26", "3600", "60", "GR", "24", "N",
             "",         "0",        "12/31/27", "7",  "Z",     "0",        "0",    "0",  "100"},
            end);
  if (!fiftyTwoLines) {
    for (int i = 0; i < 21; ++i) file += end;
    return file;
  }
  return file + Lines({"01/01/80", "/sbbs/node3/", "/sbbs/data/", "Sysop", "Night Ow", "00:00", "Y", "N", "Y", "7", "0",
                       "12/30/26", "14:05",        "13:00",       "100",   "0",        "0",     "0", "",  "0", "0"},
                      end);
}

// Synchronet's DOOR32.SYS: line 6 `useron.name`, line 7 the name it uses.
Bytes SynchronetDoor32Sys(const Bytes& end) {
  return Lines({"2", "5", "38400", "Synchronet 3.20", "7", "Jane Q Public", "Night Owl", "50", "60", "1", "3"}, end);
}

// Synchronet's DORINFO#.DEF, named after the node in hex, its lines upper-cased: the name
// split at its first blank.
Bytes SynchronetDorinfo() {
  return Lines(
      {"THE BOARD", "SYSOP", "", "COM0", "38400 BAUD,N,8,1", "0", "NIGHT", "OWL", "ANYTOWN, ST", "1", "50", "60"},
      "\r\n");
}

// ENiGMA's core/dropfile.js, 52-line DOOR.SYS: line 10 the real name (or the user name
// where there is none), line 36 the user name. CR LF.
Bytes EnigmaDoorSys(const Bytes& realName) {
  return Lines({"COM1:",
                "57600",
                "8",
                "3",
                "57600",
                "Y",
                "Y",
                "Y",
                "Y",
                realName,
                "Anywhere",
                "123-456-7890",
                "123-456-7890",
                "NOPE",
                "30",
                "12",
                "12/30/26",
                "15360",
                "256",
                "GR",
                "25",
                "N",
                "1,2,3,4,5,6,7",
                "1",
                "01/01/99",
                "7",
                "Z",
                "0",
                "0",
                "0",
                "999999",
                "01/01/80",
                "X:\\MAIN\\",
                "X:\\GEN\\",
                "Sysop",
                "Night Owl",
                "00:05",
                "Y",
                "Y",
                "Y",
                "7",
                "256",
                "07/07/90",
                "02:05",
                "02:05",
                "9999",
                "0",
                "0",
                "0",
                "None",
                "0",
                "0"},
               "\r\n");
}

// ViSiON/3's generateDoorSys: line 10 the real name, empty for a caller who gave none,
// line 36 the handle. CR LF.
Bytes VisionDoorSys(const Bytes& realName) {
  return Lines({"COM1:",
                "38400",
                "8",
                "3",
                "38400",
                "Y",
                "N",
                "Y",
                "Y",
                realName,
                "Anytown",
                "00-0000-0000",
                "00-0000-0000",
                "SECRET",
                "50",
                "12",
                "01-01-1971",
                "3600",
                "255",
                "GR",
                "25",
                "N",
                "",
                "",
                "",
                "7",
                "",
                "0",
                "0",
                "0",
                "99999",
                "01-01-1971",
                "",
                "",
                "The Board",
                "Night Owl",
                "none",
                "Y",
                "N",
                "Y",
                "7",
                "0",
                "01-01-1971",
                "00:00",
                "00:00",
                "32768",
                "0",
                "0",
                "0",
                "None.",
                "0",
                "0"},
               "\r\n");
}

struct WriterCase {
  const char* name;
  const char* boardType;  // line 1 of KORVANEL.CFG
  const char* fileName;   // as the board names it
  Bytes file;
  bool realNames;
  Bytes recorded;  // the name as the menu lists it, before the blanks that fill it to 22
};

class BoardsOwnWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P(BoardsOwnWriter, RecordsTheNameTheBoardMeans) {
  REQUIRE_FAKETIME();
  const WriterCase& c = GetParam();
  Board board(Dialect::Wildcat);
  Config config = Config::For(Dialect::Wildcat);
  config.Line(1) = c.boardType;
  if (c.realNames) config.Line(3) = "REAL NAMES";
  board.WriteConfig(config);
  const Bytes before = Database(2, {kDoor});
  board.WriteDatabase(before);
  board.tree.MakeDir("node3");
  board.tree.Write(std::string("node3/") + c.fileName, c.file);
  RunResult run = board.RunArgs({"1", "kv", std::string("node3/") + c.fileName});
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  Door used = kDoor;
  used.lastUser = Padded(c.recorded, 22);
  used.popularity = 7;
  used.hour = 14, used.minute = 5, used.month = 3, used.day = 14;
  EXPECT_BYTES(WithSlot(before, 2, DoorText(used)), board.Database());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardsOwnWriter,
    ::testing::Values(
        // Synchronet's 52-line DOOR.SYS: line 10 on a Synchronet board, whatever REAL NAMES says.
        WriterCase{"SynchronetDoorSys52Lf", "SYNCHRONET", "DOOR.SYS", SynchronetDoorSys("Night Owl", true, "\n"), false,
                   "Night Owl"},
        WriterCase{"SynchronetDoorSys52CrLf", "synchronet", "door.sys", SynchronetDoorSys("Night Owl", true, "\r\n"),
                   false, "Night Owl"},
        WriterCase{"SynchronetDoorSys52RealNames", "SYNCHRONET", "DOOR.SYS",
                   SynchronetDoorSys("Night Owl", true, "\r\n"), true, "Night Owl"},
        WriterCase{"SynchronetDoorSys52UseRealName", "SYNCHRONET", "DOOR.SYS",
                   SynchronetDoorSys("Jane Q Public", true, "\n"), false, "Jane Q Public"},
        WriterCase{"SynchronetDoorSys31Lf", "SYNCHRONET", "DOOR.SYS", SynchronetDoorSys("Night Owl", false, "\n"),
                   false, "Night Owl"},
        WriterCase{"SynchronetDoorSys31CrLf", "SYNCHRONET", "door.sys", SynchronetDoorSys("Night Owl", false, "\r\n"),
                   true, "Night Owl"},
        WriterCase{"SynchronetDoor32Sys", "SYNCHRONET", "door32.sys", SynchronetDoor32Sys("\n"), false, "Night Owl"},
        WriterCase{"SynchronetDoor32SysRealNames", "SYNCHRONET", "DOOR32.SYS", SynchronetDoor32Sys("\r\n"), true,
                   "Jane Q Public"},
        // Nodes 16 and 31 in hex; 10 to 15 are DORINFOA.DEF to DORINFOF.DEF.
        WriterCase{"SynchronetDorinfoNode16", "SYNCHRONET", "DORINFO10.DEF", SynchronetDorinfo(), false, "NIGHT OWL"},
        WriterCase{"SynchronetDorinfoNode31", "SYNCHRONET", "dorinfo1f.def", SynchronetDorinfo(), true, "NIGHT OWL"},
        WriterCase{"SynchronetDorinfoNode15", "SYNCHRONET", "DORINFOF.DEF", SynchronetDorinfo(), false, "NIGHT OWL"},
        // On another board type the 52-line DOOR.SYS keeps its alias on line 36.
        WriterCase{"EnigmaDoorSys", "ANSI", "door.sys", EnigmaDoorSys("Jane Q Public"), false, "Night Owl"},
        WriterCase{"EnigmaDoorSysRealNames", "ANSI", "door.sys", EnigmaDoorSys("Jane Q Public"), true, "Jane Q Public"},
        WriterCase{"VisionDoorSys", "ANSI", "DOOR.SYS", VisionDoorSys("Jane Q Public"), false, "Night Owl"},
        WriterCase{"VisionDoorSysRealNames", "ANSI", "DOOR.SYS", VisionDoorSys("Jane Q Public"), true, "Jane Q Public"},
        // A caller who gave no real name: the handle, as DOOR32.SYS and CHAIN.TXT fall back.
        WriterCase{"VisionDoorSysNoRealNameRealNames", "ANSI", "DOOR.SYS", VisionDoorSys(""), true, "Night Owl"},
        WriterCase{"VisionDoorSysNoRealName", "PCB", "DOOR.SYS", VisionDoorSys(""), false, "Night Owl"}),
    [](const ::testing::TestParamInfo<WriterCase>& row) { return std::string(row.param.name); });

// The caller file's own name picks its reader once the blanks and dots that end it are
// dropped, as the system drops them when it opens the file.
TEST(KnownDropFileNames, TrailingBlanksAndDotsDoNotHideTheName) {
  REQUIRE_FAKETIME();
  struct Case {
    const char* onDisk;
    const char* asGiven;
  } cases[] = {{"DOOR32.SYS", "DOOR32.SYS  "}, {"door32.sys", "door32.sys."}, {"door32.sys", "door32.sys. ."}};
  for (const Case& c : cases) {
    Board board(Dialect::Wildcat);
    board.WriteConfig(Config::For(Dialect::Wildcat));
    board.WriteDatabase(Database(2, {kDoor}));
    board.tree.Write(c.onDisk, Door32Sys("Jane Q Public", "Night Owl", "\r\n"));
    RunResult run = board.RunArgs({"1", "kv", c.asGiven});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(board.Menu().find("Night Owl              "), Bytes::npos) << c.asGiven;
  }
}

// ---- The board's spelling ---------------------------------------------------------------
// Linux keeps DOOR32.SYS and door32.sys apart: the run reads the file the board names.

// A leftover DOOR32.SYS beside the door32.sys the board has just written.
TEST(BoardsSpelling, TheBoardsCallerFileBeatsAStaleOne) {
  REQUIRE_FAKETIME();
  for (bool boardWritesSmall : {true, false}) {
    Board board(Dialect::Wildcat);
    board.WriteConfig(Config::For(Dialect::Wildcat));
    board.WriteDatabase(Database(2, {kDoor}));
    const Bytes fresh = Door32Sys("Jane Q Public", "Night Owl", "\r\n");
    const Bytes stale = Door32Sys("Old Caller", "Stale Name", "\r\n");
    board.tree.MakeDir("node3");
    board.tree.Write("node3/door32.sys", boardWritesSmall ? fresh : stale);
    board.tree.Write("node3/DOOR32.SYS", boardWritesSmall ? stale : fresh);
    RunResult run = board.RunArgs({"1", "kv", boardWritesSmall ? "node3/door32.sys" : "node3/DOOR32.SYS"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(board.Menu().find("Night Owl              "), Bytes::npos) << boardWritesSmall;
  }
}

// Two program directories that differ only in case: the one on the command line is used,
// and what the run shows and logs keeps its capitals.
TEST(BoardsSpelling, TheProgramDirectoryAsTheBoardSpellsIt) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  const Bytes before = Database(2, {kDoor});
  board.WriteDatabase(before);
  board.tree.MakeDir("KV");
  board.tree.MakeDir("node3");
  board.tree.Write("KV/KORVANEL.CFG", Config::For(Dialect::Wildcat).Text());
  board.tree.Write("KV/KORVANEL.DAT", before);
  board.tree.Write("node3/door32.sys", Door32Sys("Jane Q Public", "Night Owl", "\r\n"));

  RunResult run = board.RunArgs({"1", "kv", "node3/door32.sys"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(board.Database(), before);
  EXPECT_BYTES(before, board.tree.Read("KV/KORVANEL.DAT"));

  run = board.RunArgs({"1", "kv", "node3/missing.sys"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_BYTES(LogRecord(53, "File NODE3/MISSING.SYS not found"), board.Log());
  EXPECT_FALSE(board.tree.Exists("KV/ERROR.LOG"));
}

// A name of no layout keeps the old rule, even "REAL NAMES" aside: the PCBoard record on a
// PCBoard board, the first line on any other, blanks kept.
TEST(KnownDropFileNames, AnyOtherNameIsTodaysRule) {
  REQUIRE_FAKETIME();
  for (const char* name : {"CALLER.DAT", "DORINFO100.DEF", "DORINFO.DEF", "DOOR32.SYS.BAK", "XDOOR.SYS"}) {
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
