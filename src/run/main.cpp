// Korvanel: records a door's use in KORVANEL.DAT and rewrites the board's doors menu.

#include <memory>
#include <new>
#include <string>

#include "files/channels.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "platform/process.h"
#include "platform/system_log.h"
#include "platform/user.h"
#include "run/command_tail.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  kv::PrepareProcess();
  kv::FdSink standardOutput(1);
  try {
    const std::string line = kv::JoinArguments(kv::ProgramArguments(argc, argv, kv::ArgumentBytes::kCodePage437));
    std::unique_ptr<kv::Console> console = kv::MakeProcessConsole(standardOutput);
    const std::unique_ptr<kv::Disk> disk = kv::MakeSystemDisk();
    kv::Channels files(*disk);
    // A try-out run as root on a board leaves nothing of root's behind and follows none of the
    // board user's links: the run is the program directory's owner's, before any file is opened.
    // The directory as the board spelled it, as the run looks it up: a board spelled as on
    // disk costs one look, not a listing of every directory on the way.
    if (const std::optional<kv::CommandTail> fields = kv::SplitCommandTail(kv::TailAsTyped(line))) {
      std::string why;
      if (!kv::ActAsBoardOwner(files.HostPathOf(fields->programDirectory), kv::BoardPath::kProgramDirectory, &why)) {
        const std::string refusal = "Korvanel will not run as root here: " + why;
        standardOutput.Put("\r\n" + refusal + "\r\n");
        kv::RealSystemLog().Error(refusal);
        return 255;
      }
    }
    int status = kv::RunKorvanel(line, *console, files, kv::RealClock(), standardOutput, &kv::RealSystemLog());
    console->Flush();
    return status;
  } catch (const std::bad_alloc&) {
    // Storage ran out before the failure route could take over: say so, end quietly.
    standardOutput.Put("\r\nOut of memory while starting Korvanel\r\n");
    kv::RealSystemLog().Error("Out of memory while starting Korvanel");
    return 255;
  }
}
