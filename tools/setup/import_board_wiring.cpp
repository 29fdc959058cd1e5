#include "import_board_wiring.h"

#include "wiring.h"

namespace kv::setup {

std::string BoardDoorWiring(DoorListBoard board, const BoardDoor& door, std::int64_t number,
                            const std::string& programDirectory) {
  const int doorNumber = static_cast<int>(number);
  std::optional<std::vector<WiringPart>> parts;
  switch (board) {
    case DoorListBoard::kSynchronet:
      parts = ListedDoorWiringParts(ListedDoorBoard::kSynchronet, doorNumber, programDirectory,
                                    "prog:" + door.section + ":" + door.key);
      break;
    case DoorListBoard::kVision3:
      parts = ListedDoorWiringParts(ListedDoorBoard::kVision3, doorNumber, programDirectory, door.key);
      break;
    case DoorListBoard::kWwiv:
      parts = ListedDoorWiringParts(ListedDoorBoard::kWwiv, doorNumber, programDirectory, door.key);
      break;
    case DoorListBoard::kEnigma:
      parts = ListedDoorWiringParts(ListedDoorBoard::kEnigma, doorNumber, programDirectory, door.key);
      break;
  }
  return parts ? WiringText(*parts) : "";
}

}  // namespace kv::setup
