// korvanel-setup: creates and looks after a board's door database and configuration.

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board_paths.h"
#include "command_line.h"
#include "korvanel_version.h"
#include "platform/disk.h"
#include "platform/process.h"
#include "platform/text_output.h"
#include "setup_error.h"

int main(int argc, char** argv) {
  using namespace kv::setup;
  const kv::ConsoleTextScope out(std::cout, kv::StandardStream::kOutput);
  const kv::ConsoleTextScope err(std::cerr, kv::StandardStream::kError);
  const std::vector<std::string> arguments = kv::ProgramArguments(argc, argv, kv::ArgumentBytes::kUtf8);
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  const CommandSpec* command = nullptr;
  int status = 0;
  try {
    if (AsksForHelp(args)) {
      std::cout << HelpText();
    } else if (AsksForVersion(args)) {
      std::cout << "korvanel-setup " << kv::kVersion << '\n';
    } else {
      if (args.empty()) UsageError("no command given");
      command = FindCommand(args[0]);
      if (command == nullptr) UsageError("unknown command \"" + std::string(args[0]) + "\"");
      const Arguments parsed = ParseArguments(*command, std::span(args).subspan(1));
      const std::unique_ptr<kv::Disk> disk = kv::MakeSystemDisk();
      // init makes the board and gives it away; check --as becomes the user in a child of its own.
      const bool owns = command->name == "init" || (command->name == "check" && parsed.Value("--as") != nullptr);
      if (!owns) ActAsOwnerOfBoard(*disk, parsed.positional[0]);
      RefuseMisplacedDirectory(*disk, *command, parsed);
      status = command->run(*disk, parsed);
    }
  } catch (const SetupError& error) {
    std::cout.flush();
    std::cerr << "korvanel-setup: " << error.message << '\n';
    if (error.exitStatus == kExitUsage) {
      if (command != nullptr) {
        std::cerr << "usage: korvanel-setup " << command->synopsis << '\n';
      } else {
        std::cerr << HelpText();
      }
    }
    return error.exitStatus;
  } catch (const std::exception& error) {
    std::cerr << "korvanel-setup: " << error.what() << '\n';
    return kExitProblem;
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "korvanel-setup: cannot write to standard output\n";
    return kExitProblem;
  }
  return status;
}
