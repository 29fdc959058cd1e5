// check: reports every problem of KORVANEL.DAT and KORVANEL.CFG (and of the program
// directory, when it has one) on stderr, one a line, and a summary of each file on stdout;
// exit 1 when there is any problem. Warnings are reported the same way but pass.

#include <iostream>
#include <optional>
#include <vector>

#include "commands.h"
#include "config_check.h"
#include "database_check.h"

namespace kv::setup {

int RunCheck(const Arguments& args) {
  const BoardPaths paths = PathsOf(args.positional[0]);
  std::vector<CheckReport> reports;
  if (std::optional<std::string> problem = ProgramDirectoryProblem(paths.directory)) {
    reports.push_back({paths.directory, {*problem}, {}, ""});
  }
  reports.push_back(CheckDatabase(paths));
  reports.push_back(CheckConfiguration(paths));
  bool clean = true;
  for (const CheckReport& report : reports) {
    for (const std::string& problem : report.problems) {
      std::cerr << "korvanel-setup: " << report.path << ": " << problem << '\n';
    }
    for (const std::string& warning : report.warnings) {
      std::cerr << "korvanel-setup: " << report.path << ": warning: " << warning << '\n';
    }
    std::cout << report.Summary() << '\n';
    clean = clean && report.problems.empty();
  }
  return clean ? 0 : 1;
}

}  // namespace kv::setup
