#include "menu/page_layout.h"

#include <gtest/gtest.h>

#include "errors/failure.h"

namespace kv {
namespace {

Configuration Config(BoardDialect dialect, std::string macro = "") {
  Configuration config;
  config.dialect = dialect;
  for (int line = 4; line <= 15; ++line) config.lines[line - 1] = macro;
  return config;
}

DoorRecord Record(std::string lastUser = std::string(22, ' '), std::string popularity = "0") {
  return {std::string(25, 'd'), std::move(lastUser), std::move(popularity), "09:05", "12-03"};
}

// The lines of `text` without their CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(PageLayout, WithEmptyMacrosEveryTableLineIs79CharactersAndTheReset) {
  const Configuration config = Config(BoardDialect::kPcBoard);
  std::string out;
  PageLayout(config).WritePageHeader(out);
  PageLayout(config).WriteDoorRow(out, 7, Record());
  PageLayout(config).WriteTableBottom(out);
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 7u);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 79u + 4) << i;
    EXPECT_EQ(lines[i].substr(79), "@X0F") << i;
  }
  EXPECT_EQ(lines[5], "\xB3   7\xB3" + std::string(25, 'd') + "\xB3" + std::string(23, ' ') +
                          "\xB3         0\xB3"
                          "09:05 12-03\xB3@X0F");
}

TEST(PageLayout, ColumnsAlignAndTooWideFieldsFail) {
  const Configuration config = Config(BoardDialect::kWildcat, "@0B@");
  std::string out;
  PageLayout(config).WriteDoorRow(out, 1234, Record(std::string(22, 'u'), "999999"));
  EXPECT_EQ(out, "@0B@\xB3@0B@1234@0B@\xB3@0B@" + std::string(25, 'd') + "@0B@\xB3@0B@" + std::string(22, 'u') +
                     " @0B@\xB3@0B@    999999@0B@\xB3@0B@09:05 @0B@12-03@0B@\xB3@0F@\r\n");
  for (auto [door, popularity] : {std::pair{12345ull, "1"}, std::pair{1ull, "1000000"}}) {
    std::string row;
    try {
      PageLayout(config).WriteDoorRow(row, door, Record(std::string(22, ' '), popularity));
      ADD_FAILURE() << "no failure for door " << door;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.code, 5);
    }
  }
}

TEST(PageLayout, CallerTextCannotCarryMacrosOrControlBytes) {
  const Configuration config = Config(BoardDialect::kPcBoard);
  // A stored name of the usual 22 bytes, and one cut short, go through both ways of writing a row.
  for (std::string name : {"@X4F@CLS@\x1b[2J\x7F\xE9 ok    ", "@X4F@CLS@\x1b[2J\x7F\xE9 ok   "}) {
    std::string out;
    PageLayout(config).WriteDoorRow(out, 1, Record(name));
    std::string shown = " X4F CLS  [2J \xE9 ok   " + std::string(name.size() - 21, ' ') + " \xB3";
    EXPECT_NE(out.find("\xB3" + shown), std::string::npos) << out;
  }
}

// A "|" starts a pipe code on every board but PCBoard and Wildcat: a blank there, in a name
// of the usual 22 bytes and in one cut short alike.
TEST(PageLayout, CallersPipeIsABlankWhereTheBoardReadsPipeCodes) {
  for (BoardDialect dialect : kBoardDialects) {
    const bool pipeCodes = dialect != BoardDialect::kPcBoard && dialect != BoardDialect::kWildcat;
    for (std::string name : {"A|CL|PA @ x" + std::string(11, ' '), "A|CL|PA @ x" + std::string(10, ' ')}) {
      std::string out;
      PageLayout(Config(dialect)).WriteDoorRow(out, 1, Record(name));
      // The name, then the row's blank before the column bar.
      const std::string shown = (pipeCodes ? "A CL PA   x" : "A|CL|PA   x") + std::string(name.size() - 11, ' ') + " ";
      EXPECT_NE(out.find(shown + "\xB3"), std::string::npos) << DialectOf(dialect).name << ": " << out;
    }
  }
}

TEST(PageLayout, DialectsDifferInCreditLinesResetAndPageBreak) {
  std::string pcb, wildcat;
  PageLayout(Config(BoardDialect::kPcBoard)).WritePageHeader(pcb);
  PageLayout(Config(BoardDialect::kPcBoard)).WritePageBreak(pcb);
  PageLayout(Config(BoardDialect::kWildcat)).WritePageHeader(wildcat);
  PageLayout(Config(BoardDialect::kWildcat)).WritePageBreak(wildcat);
  const auto p = Lines(pcb), w = Lines(wildcat);
  EXPECT_EQ(p[0], "@POFF@@X0CKorvanel v2.3 - @X0BOrvid Software@X0F");
  EXPECT_EQ(p[1], "@POFF@@X03Compiled 11-28-92 10:23am Orvid Software");
  EXPECT_EQ(w[0], "@NOPAUSE@@0C@Korvanel v2.3 - @0B@ORVID SOFTWARE@0F@");
  EXPECT_EQ(w[1], "@NOPAUSE@@03@Compiled 11-28-92 10.23am Orvid Software");
  EXPECT_EQ(p[5], "@MORE@");
  EXPECT_EQ(w[5], "@PAUSE@");
  for (int i = 2; i < 5; ++i) EXPECT_EQ(p[i].substr(0, p[i].size() - 4), w[i].substr(0, w[i].size() - 4));
}

}  // namespace
}  // namespace kv
