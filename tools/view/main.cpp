// korvanel-view: shows a Korvanel doors-menu file as the board's callers see it.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "korvanel_version.h"
#include "platform/disk.h"
#include "platform/process.h"
#include "platform/text_output.h"
#include "view/view_command.h"

int main(int argc, char** argv) {
  const kv::ConsoleTextScope out(std::cout, kv::StandardStream::kOutput);
  const kv::ConsoleTextScope err(std::cerr, kv::StandardStream::kError);
  const std::vector<std::string> args = kv::ProgramArguments(argc, argv, kv::ArgumentBytes::kUtf8);
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--version") {
      std::cout << "korvanel-view " << kv::kVersion << '\n';
      return 0;
    }
  }
  const std::unique_ptr<kv::Disk> disk = kv::MakeSystemDisk();
  return kv::view::RunView(*disk, args, std::cout, std::cerr);
}
