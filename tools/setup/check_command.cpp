// check: reports every problem of KORVANEL.DAT and KORVANEL.CFG on stderr, one a line,
// and a summary of each file on stdout; exit 1 when there is any problem.

#include <iostream>

#include "commands.h"
#include "config_check.h"
#include "database_check.h"

namespace kv::setup {

int RunCheck(const Arguments& args) {
  const BoardPaths paths = PathsOf(args.positional[0]);
  bool clean = true;
  for (const CheckReport& report : {CheckDatabase(paths), CheckConfiguration(paths)}) {
    for (const std::string& problem : report.problems) {
      std::cerr << "korvanel-setup: " << report.path << ": " << problem << '\n';
    }
    std::cout << report.Summary() << '\n';
    clean = clean && report.problems.empty();
  }
  return clean ? 0 : 1;
}

}  // namespace kv::setup
