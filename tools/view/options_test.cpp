#include "view/options.h"

#include <gtest/gtest.h>

namespace kv::view {
namespace {

using Args = std::vector<std::string>;

Options Parsed(const Args& args) {
  ParsedCommandLine parsed = ParseCommandLine(args);
  if (auto* error = std::get_if<UsageError>(&parsed)) ADD_FAILURE() << error->message;
  EXPECT_TRUE(std::holds_alternative<Options>(parsed));
  return std::holds_alternative<Options>(parsed) ? std::get<Options>(parsed) : Options{};
}

TEST(Options, MenuFileAloneLeavesEverythingElseOpen) {
  const Options options = Parsed({"DOORS.MNU"});
  EXPECT_EQ(options.menuPath, "DOORS.MNU");
  EXPECT_FALSE(options.board);
  EXPECT_FALSE(options.page);
  EXPECT_FALSE(options.htmlPath);
}

TEST(Options, TakesValuesInBothFormsAndInAnyOrder) {
  for (const Args& args : {Args{"--board", "wildcat", "--page", "12", "--html", "out.html", "M"},
                           Args{"M", "--board=wildcat", "--page=12", "--html=out.html"}}) {
    const Options options = Parsed(args);
    EXPECT_EQ(options.menuPath, "M");
    EXPECT_EQ(options.board, BoardDialect::kWildcat);
    EXPECT_EQ(options.page, 12);
    EXPECT_EQ(options.htmlPath, "out.html");
  }
  EXPECT_EQ(Parsed({"--board", "pcb", "M"}).board, BoardDialect::kPcBoard);
}

TEST(Options, DoubleDashMakesTheRestFiles) {
  EXPECT_EQ(Parsed({"--", "--page"}).menuPath, "--page");
  EXPECT_EQ(Parsed({"-"}).menuPath, "-");
}

TEST(Options, HelpWinsWhereverItStands) {
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"M", "--page", "1", "--help"}}) {
    EXPECT_TRUE(std::holds_alternative<HelpWanted>(ParseCommandLine(args)));
  }
}

TEST(Options, UsageErrorsSayWhatIsWrong) {
  const std::pair<Args, std::string> cases[] = {
      {{}, "no menu file given"},
      {{"A", "B"}, "one menu file at a time ('A', 'B', ...)"},
      {{"M", "--colour"}, "unknown option '--colour'"},
      {{"M", "-x"}, "unknown option '-x'"},
      {{"M", "--page"}, "option '--page' needs a value"},
      {{"M", "--board", "PCB"}, "--board takes pcb, wildcat, ansi, mystic, synchronet or wwiv, not 'PCB'"},
      {{"M", "--board="}, "--board takes pcb, wildcat, ansi, mystic, synchronet or wwiv, not ''"},
      {{"M", "--page", "0"}, "--page takes a page number from 1 to 1000000, not '0'"},
      {{"M", "--page", "-1"}, "--page takes a page number from 1 to 1000000, not '-1'"},
      {{"M", "--page=2x"}, "--page takes a page number from 1 to 1000000, not '2x'"},
      {{"M", "--page", "99999999999"}, "--page takes a page number from 1 to 1000000, not '99999999999'"},
      {{"M", "--html="}, "--html needs a file name"},
  };
  for (const auto& [args, message] : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << testing::PrintToString(args);
    EXPECT_EQ(std::get<UsageError>(parsed).message, message);
  }
}

}  // namespace
}  // namespace kv::view
