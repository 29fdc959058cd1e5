// korvanel-view: shows a Korvanel doors-menu file as the board's callers see it.

#include <iostream>
#include <string>
#include <vector>

#include "view/view_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return kv::view::RunView(args, std::cout, std::cerr);
}
