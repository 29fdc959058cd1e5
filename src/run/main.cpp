// Korvanel: records a door's use in KORVANEL.DAT and rewrites the board's doors menu.

#include <new>
#include <string>

#include "files/channels.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "platform/process.h"
#include "run/command_tail.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  kv::PrepareProcess();
  kv::FdSink standardOutput(1);
  try {
    std::unique_ptr<kv::Console> console = kv::MakeProcessConsole(standardOutput);
    kv::Channels files(kv::RealDisk());
    const std::string line = kv::JoinArguments(kv::ProgramArguments(argc, argv, kv::ArgumentBytes::kCodePage437));
    int status = kv::RunKorvanel(line, *console, files, kv::RealClock(), standardOutput);
    console->Flush();
    return status;
  } catch (const std::bad_alloc&) {
    // Storage ran out before the failure route could take over: say so, end quietly.
    standardOutput.Put("\r\nOut of memory while starting Korvanel\r\n");
    return 255;
  }
}
