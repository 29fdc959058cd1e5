// Korvanel: records a door's use in KORVANEL.DAT and rewrites the board's doors menu.

#include <csignal>

#include "platform/channels.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "run/command_tail.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  // A closed or broken standard output must not stop the database and menu being written.
  std::signal(SIGPIPE, SIG_IGN);
  kv::FdSink standardOutput(1);
  std::unique_ptr<kv::Console> console = kv::MakeProcessConsole(standardOutput);
  kv::Channels files(kv::RealDisk());
  int status = kv::RunKorvanel(kv::JoinArguments(argc, argv), *console, files, kv::RealClock(), standardOutput);
  console->Flush();
  return status;
}
