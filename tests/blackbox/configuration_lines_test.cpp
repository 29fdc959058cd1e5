// How KORVANEL.CFG is read: line ends, NULs, end-of-file marks, the line count, and the
// board dialect of line 1. A good file is checked through the menu it produces (lines 2
// and 4 to 15 all show there); a bad one through the code-62 report.
#include <cctype>
#include <optional>

#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

using namespace std::string_literals;

using Lines = std::array<Bytes, 15>;

Lines StandardLines() { return Config::For(Dialect::PCBoard).lines; }

Bytes Joined(const Lines& lines, const Bytes& end, int count = 15) {
  Bytes out;
  for (int i = 0; i < count; ++i) out += lines[static_cast<std::size_t>(i)] + end;
  return out;
}

struct ConfigCase {
  const char* name;
  Bytes file;
  std::optional<Lines> lines;  // nullopt: the run fails with code 62
  // The message of that failure: the file, and the cause when the run can tell it.
  Bytes message = "Input past end of file (KV\\KORVANEL.CFG)";
};

Lines With(Lines lines, int n, const Bytes& text) {
  lines[static_cast<std::size_t>(n - 1)] = text;
  return lines;
}

std::vector<ConfigCase> Cases() {
  const Lines std = StandardLines();
  std::vector<ConfigCase> cases;
  cases.push_back({"CrLf", Joined(std, "\r\n"), std});
  cases.push_back({"LoneCr", Joined(std, "\r"), std});
  {
    Bytes mixed;
    for (int i = 0; i < 15; ++i) mixed += std[static_cast<std::size_t>(i)] + (i % 2 ? "\r" : "\r\n");
    cases.push_back({"MixedCrAndCrLf", mixed, std});
  }
  {
    // A line feed that follows no carriage return is text, and so is a carriage return
    // right after it; the next carriage return ends the line.
    Bytes file = Joined(std, "\r\n", 3) + "@X14\n@X1E\r\n" + "@X15\n\r@X1D\r\n" + "@X16\n\r\r\n";
    for (int i = 6; i < 15; ++i) file += std[static_cast<std::size_t>(i)] + "\r\n";
    Lines lines = With(With(With(std, 4, "@X14\n@X1E"), 5, "@X15\n\r@X1D"), 6, "@X16\n\r");
    cases.push_back({"LineFeedsAndCarriageReturnsAfterThemAreText", file, lines});
  }
  {
    Bytes file = "P\0C\0B\r\nDOORS\0.BBS\0\r\n\0\r\n"s;
    for (int i = 3; i < 15; ++i) file += std[static_cast<std::size_t>(i)] + "\r\n";
    cases.push_back({"NulsAreDropped", file, With(std, 3, "")});
  }
  {
    Bytes file = Joined(std, "\r\n", 14) + std[14];
    cases.push_back({"LastLineWithoutLineEnd", file, std});
  }
  {
    Bytes file = Joined(std, "\r\n", 14) + "\0"s;
    cases.push_back({"LastLineOnlyANul", file, With(std, 15, "")});
  }
  cases.push_back({"EofMarkAfterTheData", Joined(std, "\r\n") + "\x1A" + "PCB\r\njunk\r\n", std});
  cases.push_back({"LinesAfterTheFifteenthIgnored", Joined(std, "\r\n") + "extra\r\nmore\r\n", std});
  {
    Lines blanks = With(With(std, 10, " @X1A "), 15, "\t@X1F");
    cases.push_back({"BlanksAroundMacrosKept", Joined(blanks, "\r\n"), blanks});
  }
  cases.push_back({"DialectLowerCase", Joined(With(std, 1, "pcb"), "\r\n"), With(std, 1, "pcb")});
  cases.push_back({"DialectMixedCase", Joined(With(std, 1, "pCb"), "\r\n"), With(std, 1, "pCb")});
  cases.push_back({"DialectLeadingBlank", Joined(With(std, 1, " PCB"), "\r\n"), With(std, 1, " PCB")});
  cases.push_back({"DialectTrailingBlank", Joined(With(std, 1, "PCB "), "\r\n"), With(std, 1, "PCB ")});
  cases.push_back({"DialectPcboard", Joined(With(std, 1, "PCBOARD"), "\r\n"), With(std, 1, "PCBOARD")});
  cases.push_back({"DialectEmpty", Joined(With(std, 1, ""), "\r\n"), With(std, 1, "")});

  cases.push_back({"EmptyFile", "", std::nullopt});
  cases.push_back({"FourteenLines", Joined(std, "\r\n", 14), std::nullopt});
  // The lines ran together at their line feeds: the record says so, and how to mend it.
  cases.push_back({"LineFeedsOnly", Joined(std, "\n"), std::nullopt,
                   "Input past end of file (KV\\KORVANEL.CFG: its line ends are line feeds alone, not CR LF; "
                   "korvanel-setup config repairs them)"});
  cases.push_back({"EofMarkAtTheStart", "\x1A" + Joined(std, "\r\n"), std::nullopt});
  {
    Bytes file = Joined(std, "\r\n", 11) + "@X1\x1A" + "B\r\n";
    for (int i = 12; i < 15; ++i) file += std[static_cast<std::size_t>(i)] + "\r\n";
    cases.push_back({"EofMarkInsideLine12", file, std::nullopt});
  }
  return cases;
}

class ConfigurationLines : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigurationLines, ReadAsTheLineRulesSay) {
  REQUIRE_FAKETIME();
  Board board(Dialect::PCBoard);
  board.tree.Write("kv/KORVANEL.CFG", GetParam().file);
  // One caller file that serves both dialects: a first line for Wildcat, a name at
  // offset 84 for PCBoard.
  Bytes caller = "WILDCAT CALLER\r\n";
  caller += Fill(84 - caller.size(), '.') + Padded("PCB CALLER", 22) + Fill(38, '.');
  board.tree.Write("caller.dat", caller);
  Door door{"THE ONLY DOOR", "", 41, 1, 2, 3, 4};
  board.WriteDatabase(Database(2, {door}));
  RunResult run = board.RunArgs({"1", "kv", "caller.dat"});
  EXPECT_EQ(run.status, 0) << run.err;

  if (!GetParam().lines) {
    PlainScreen screen;
    screen.Raw(Banner() + kReadingLine);
    EXPECT_BYTES(WithErrorLine(screen, GetParam().message), run.out);
    EXPECT_BYTES(LogRecord(62, GetParam().message), board.Log());
    EXPECT_FALSE(board.tree.Exists("DOORS.BBS"));
    return;
  }
  Config expected;
  expected.lines = *GetParam().lines;
  MenuModel model(expected);
  Bytes upper = expected.Line(1);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  door.lastUser = upper == "PCB" ? "PCB CALLER" : "WILDCAT CALLER";
  door.popularity = 42;
  door.hour = 14, door.minute = 5, door.month = 3, door.day = 14;
  EXPECT_BYTES(NormalOut(2), run.out);
  EXPECT_BYTES(model.Whole({RowOf(1, door)}), board.Menu());
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigurationLines, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ConfigCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace bb
