#pragma once
// The doors a board keeps in its own configuration, read for import-board: Synchronet's
// ctrl/xtrn.ini, ViSiON/3's configs/doors.json, WWIV's chains.json and ENiGMA½'s menu file
// (as the JSON that hjson-cli -j writes from its HJSON). korvanel-setup only reads these
// files: the board may be running and owns them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::setup {

enum class DoorListBoard { kSynchronet, kVision3, kWwiv, kEnigma };

struct BoardDoor {
  // The board's own name for the door, which stays when the door is renamed: Synchronet's
  // and ViSiON/3's internal code, WWIV's chain command line, ENiGMA½'s menu name.
  std::string key;
  std::string name;                    // as the board shows it, UTF-8
  std::optional<std::uint64_t> usage;  // the board's own count of the door's uses (WWIV's)
  std::string section;                 // Synchronet's program section, for the wiring
};

std::optional<DoorListBoard> DoorListBoardNamed(std::string_view name);
std::string_view DoorListBoardName(DoorListBoard board);
// "synchronet, vision3, wwiv or enigma", for messages and --help.
std::string DoorListBoardNames();
// The board's own file, for messages: "ctrl/xtrn.ini".
std::string_view DoorListFileName(DoorListBoard board);

// The doors of the board's file `text` in the board's order. Refuses (naming `fileName`, the
// line where it can, and what was expected) a file that is not of the board's form, and a
// door without a key or a name, or with a key given twice.
std::vector<BoardDoor> ReadBoardDoors(DoorListBoard board, const std::string& text, const std::string& fileName);

}  // namespace kv::setup
