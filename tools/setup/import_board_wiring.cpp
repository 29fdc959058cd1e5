#include "import_board_wiring.h"

namespace kv::setup {

std::string BoardDoorWiring(DoorListBoard board, const BoardDoor& door, std::int64_t number,
                            const std::string& programDirectory) {
  const std::string korvanel = programDirectory + "/korvanel " + std::to_string(number) + " " + programDirectory;
  switch (board) {
    case DoorListBoard::kSynchronet:
      return "[prog:" + door.section + ":" + door.key + "]\n\tclean_cmd=" + korvanel + " %f >/dev/null 2>&1\n";
    case DoorListBoard::kVision3:
      return "code " + door.key + ":\n\t\"cleanup_command\": \"/bin/sh\",\n\t\"cleanup_args\": [\"-c\", \"exec " + korvanel +
             " \\\"$0\\\" >/dev/null 2>&1\", \"{DROPFILE}\"]\n";
    case DoorListBoard::kWwiv:
      return "chain " + door.key + ":\n\t" + korvanel + " %C >/dev/null 2>&1; " + door.key + "\n";
    case DoorListBoard::kEnigma:
      return "menu " + door.key + ", in its config:\n\tpreCmd: " + programDirectory + "/korvanel\n\tpreCmdArgs: [ \"" +
             std::to_string(number) + "\", \"" + programDirectory + "\", \"{dropFilePath}\" ]\n";
  }
  return "";
}

}  // namespace kv::setup
