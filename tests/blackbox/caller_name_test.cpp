// The caller's name, from PCBOARD.SYS or from a Wildcat text file, as it lands in the
// door's record: KORVANEL.DAT compared byte for byte before and after.
#include <algorithm>

#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

const Door kDoor{"ADVENTURE QUEST", "PREVIOUS CALLER", 6, 1, 2, 3, 4};

// Slot 2 of a database whose door 1 was just used by `storedName` (exactly 22 bytes)
// at the default clock.
Bytes UsedSlotText(const Bytes& storedName) {
  Door used = kDoor;
  used.lastUser = storedName;
  used.popularity = 7;
  used.hour = 14, used.minute = 5, used.month = 3, used.day = 14;
  return DoorText(used);
}

struct NameCase {
  const char* name;
  Dialect dialect;
  bool writeFile;
  Bytes file;        // the caller-information file (when written)
  Bytes storedName;  // the 22 bytes expected in the record
};

class CallerName : public ::testing::TestWithParam<NameCase> {};

TEST_P(CallerName, IsStoredAsTheLastUser) {
  REQUIRE_FAKETIME();
  const NameCase& c = GetParam();
  Board board(c.dialect);
  board.WriteConfig(Config::For(c.dialect));
  const Bytes before = Database(3, {kDoor, Door{"SECOND", "", 0, 0, 0, 1, 1}}, '\xEE');
  board.WriteDatabase(before);
  if (c.writeFile) board.tree.Write(board.CallerArg(), c.file);
  RunResult run = board.Run("1");
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_BYTES(WithSlot(before, 2, UsedSlotText(c.storedName)), board.Database());
  // Opened for reading and writing, but never written.
  EXPECT_BYTES(c.file, board.tree.Read(board.CallerArg()));
}

Bytes Pcb(std::size_t size, const Bytes& name) {
  Bytes file = PcboardSys(name) + "AFTER THE RECORD: NEVER READ";
  file.resize(size, '#');
  return file;
}

using std::string_literals::operator""s;

INSTANTIATE_TEST_SUITE_P(
    Cases, CallerName,
    ::testing::Values(
        NameCase{"PcbShortNameWithItsBlanks", Dialect::PCBoard, true, Pcb(144, "JOHN SMITH"), "JOHN SMITH            "},
        NameCase{"PcbLongNameCut", Dialect::PCBoard, true, Pcb(144, "").replace(84, 22, "ALEXANDRA KONSTANTINOP"),
                 "ALEXANDRA KONSTANTINOP"},
        NameCase{"PcbLongerFileReadTo144", Dialect::PCBoard, true, Pcb(400, "MARY JONES"), "MARY JONES            "},
        // Bytes 85 to 100 of the file, then zero bytes.
        NameCase{"Pcb100Bytes", Dialect::PCBoard, true, Pcb(100, "SIXTEEN CHARS AB.."),
                 "SIXTEEN CHARS AB\0\0\0\0\0\0"s},
        NameCase{"Pcb84Bytes", Dialect::PCBoard, true, Pcb(84, "X"), Bytes(22, '\0')},
        NameCase{"PcbEmptyFile", Dialect::PCBoard, true, "", Bytes(22, '\0')},
        NameCase{"WildcatTenBytes", Dialect::Wildcat, true, "JOHN SMITH\r\nSECOND LINE\r\n", "JOHN SMITH            "},
        NameCase{"WildcatBlanksKept", Dialect::Wildcat, true, "  JOHN  \r\n", "  JOHN                "},
        NameCase{"WildcatThirtyBytesCut", Dialect::Wildcat, true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234\r\n",
                 "ABCDEFGHIJKLMNOPQRSTUV"},
        NameCase{"WildcatEmptyFirstLine", Dialect::Wildcat, true, "\r\nJOHN SMITH\r\n", Bytes(22, ' ')},
        NameCase{"WildcatNoLineEnd", Dialect::Wildcat, true, "JANE DOE", "JANE DOE              "},
        NameCase{"WildcatLineFeedsOnly", Dialect::Wildcat, true, "JANE DOE\nSECOND LINE\nTHIRD\n",
                 "JANE DOE              "},
        NameCase{"WildcatLoneCarriageReturn", Dialect::Wildcat, true, "JANE DOE\rSECOND LINE\r",
                 "JANE DOE              "},
        NameCase{"WildcatNulsDropped", Dialect::Wildcat, true, "JA\0NE\0\r\n"s, "JANE                  "},
        NameCase{"WildcatEofMarkEndsTheName", Dialect::Wildcat, true,
                 "JANE\x1A"
                 "DOE\r\n",
                 "JANE                  "}),
    [](const ::testing::TestParamInfo<NameCase>& row) { return std::string(row.param.name); });

// A missing PCBOARD.SYS is a wrong caller path: code 53 naming it, and no file made.
TEST(CallerNameFile, MissingPcboardSysIsCode53AndNothingIsCreated) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  const Bytes before = Database(3, {kDoor, Door{"SECOND", "", 0, 0, 0, 1, 1}});
  board.WriteDatabase(before);
  const auto listing = board.tree.Listing();
  const auto filesBefore = board.tree.Snapshot();
  RunResult run = board.RunArgs({"1", "kv", "pcbord.sys"});
  EXPECT_EQ(run.status, 0) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine);
  EXPECT_BYTES(WithErrorLine(screen, "File PCBORD.SYS not found"), run.out);
  EXPECT_BYTES(LogRecord(53, "File PCBORD.SYS not found"), board.Log());
  EXPECT_BYTES(before, board.Database());
  auto expected = listing;
  expected.push_back("kv/ERROR.LOG");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, board.tree.Listing());
  auto filesAfter = board.tree.Snapshot();
  std::erase_if(filesAfter, [](const auto& entry) { return entry.first == "kv/ERROR.LOG"; });
  EXPECT_EQ(filesBefore, filesAfter);  // every other file's bytes as they were
}

TEST(CallerNameFile, PcboardSysInAMissingDirectoryIsCode76AndNothingIsCreated) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.WriteConfig(Config::For(Dialect::PCBoard));
  const Bytes before = Database(2, {kDoor});
  board.WriteDatabase(before);
  RunResult run = board.RunArgs({"1", "kv", "node7\\pcboard.sys"});
  EXPECT_EQ(run.status, 0) << run.err;
  PlainScreen screen;
  screen.Raw(Banner() + kReadingLine);
  EXPECT_BYTES(WithErrorLine(screen, "Path Not Found"), run.out);
  EXPECT_BYTES(LogRecord(76, "Path Not Found"), board.Log());
  EXPECT_BYTES(before, board.Database());
  EXPECT_EQ(board.tree.Listing(),
            (std::vector<std::string>{"kv/", "kv/ERROR.LOG", "kv/KORVANEL.CFG", "kv/KORVANEL.DAT"}));
}

TEST(CallerNameFile, WildcatEmptyFileIsCode62) {
  REQUIRE_FAKETIME();
  for (const Bytes& content : {Bytes(""), Bytes("\x1A"
                                                "JOHN SMITH\r\n")}) {
    Board board(Dialect::Wildcat);
    board.WriteConfig(Config::For(Dialect::Wildcat));
    const Bytes before = Database(2, {kDoor});
    board.WriteDatabase(before);
    board.tree.Write("userinfo.dat", content);
    RunResult run = board.Run("1");
    EXPECT_EQ(run.status, 0) << run.err;
    PlainScreen screen;
    screen.Raw(Banner() + kReadingLine);
    EXPECT_BYTES(WithErrorLine(screen, "Input past end of file (USERINFO.DAT)"), run.out);
    EXPECT_BYTES(LogRecord(62, "Input past end of file (USERINFO.DAT)"), board.Log());
    EXPECT_BYTES(before, board.Database());
    EXPECT_FALSE(board.tree.Exists("DOORS.BBS"));
  }
}

TEST(CallerNameFile, PathWithABlankIsOneField) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  const Bytes before = Database(2, {kDoor});
  board.WriteDatabase(before);
  board.tree.MakeDir("my dir");
  board.tree.Write("my dir/info.dat", "JOHN SMITH\r\n");
  RunResult run = board.RunArgs({"1", "kv", "my", "dir/info.dat"});
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_BYTES(WithSlot(before, 2, UsedSlotText("JOHN SMITH            ")), board.Database());
}

TEST(CallerNameFile, BytesAbove0x7FInThePathAreNotUpperCased) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  const Bytes before = Database(2, {kDoor});
  board.WriteDatabase(before);
  // On Linux the path's bytes reach the program and the disk as they are. A Windows
  // command line and file name are Unicode: "é" comes to Korvanel as code page 437's 0x82.
  const bool windows = kv::support::ProgramsForWindows();
  const std::string name = windows ? "caf\xC3\xA9.dat" : "caf\xE9-\xC3\xA9.dat";
  const Bytes logged = windows ? "CAF\x82.DAT" : "CAF\xE9-\xC3\xA9.DAT";
  board.tree.Write(name, "JOHN SMITH\r\n");
  RunResult run = board.RunArgs({"1", "kv", name});
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_BYTES(WithSlot(before, 2, UsedSlotText("JOHN SMITH            ")), board.Database());

  board.tree.Remove(name);
  run = board.RunArgs({"1", "kv", name});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(board.Log().find("File " + logged + " not found\r\n"), Bytes::npos) << Escaped(board.Log());
}

}  // namespace
}  // namespace bb
