#include "fixtures.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/bytes.h"

namespace kvtest {

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::string> ProblemsOf(const std::string& err, const std::string& path) {
  std::vector<std::string> problems;
  const std::string prefix = "korvanel-setup: " + path + ": ";
  for (std::size_t start = 0, end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = err.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0 && line.rfind(prefix + "warning: ", 0) != 0) {
      problems.push_back(line.substr(prefix.size()));
    }
  }
  return problems;
}

void ExpectConfigurationProblems(std::string_view menu, const std::string& config,
                                 const std::vector<std::string>& problems) {
  TempDir temp;
  ASSERT_EQ(RunSetup({"init", temp.path(), "--board", "pcb", "--menu", std::string(menu)}).status, 0);
  WriteFile(temp / "KORVANEL.CFG", Replaced(config, "DIR", temp.path()));
  Result run = RunSetup({"check", temp.path()});
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> expected;
  for (const std::string& problem : problems) expected.push_back(Replaced(problem, "DIR", temp.path()));
  EXPECT_EQ(ProblemsOf(run.err, temp / "KORVANEL.CFG"), expected);
  EXPECT_EQ(ProblemsOf(run.err, temp / "KORVANEL.DAT"), std::vector<std::string>{});
}

std::string HeaderSlot(int count) {
  return kv::support::SlotBytes(kv::support::HeaderText(static_cast<unsigned>(count), "KORVANEL.DAT door database"));
}

namespace {

std::string Config(std::string_view type, std::string_view menu, std::string_view form) {
  const char* colours = "9EEEEEFBADCC";
  std::vector<std::string> lines{std::string(type), std::string(menu), ""};
  for (const char* c = colours; *c != '\0'; ++c) {
    std::string macro(form);
    macro[macro.find('?')] = *c;
    lines.push_back(macro);
  }
  return kv::support::CrLfLines(lines);
}

}  // namespace

std::string PcBoardConfig(std::string_view menu) { return Config("PCB", menu, "@X0?"); }
std::string WildcatConfig(std::string_view menu) { return Config("WILDCAT", menu, "@0?@"); }

void MakeBoard(const std::string& dir, std::initializer_list<std::string_view> descriptions) {
  Result init = RunSetup({"init", dir, "--board", "pcb", "--menu", dir + "/DOORS.MNU"});
  ASSERT_EQ(init.status, 0) << init.err;
  for (std::string_view description : descriptions) {
    Result add = RunSetup({"add", dir, std::string(description)});
    ASSERT_EQ(add.status, 0) << add.err;
  }
}

}  // namespace kvtest
