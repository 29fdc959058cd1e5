#pragma once
// How each board starts Korvanel beside a door, as that board stores it: the text a sysop
// pastes into the board's configuration (and the batch or script file it names), for one
// door and one program directory. The example wiring in examples/wiring is this text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::setup {

enum class WiringBoard { kEnigma, kSynchronet, kMystic, kWwiv, kTalisman, kPcboard, kWildcat };

// "enigma", "synchronet", "mystic", "wwiv", "talisman", "pcboard", "wildcat" (any letter
// case); nothing for any other name.
std::optional<WiringBoard> ParseWiringBoard(std::string_view name);

// The names ParseWiringBoard takes, for messages and --help: "enigma, synchronet, ...".
std::string WiringBoardNames();

// One piece of a door's wiring: the text for the board's own configuration (`file` empty),
// or a file of its own the board is pointed at (`file` its name, such as "door3.bat",
// kept in the program directory).
struct WiringPart {
  std::string file;
  std::string text;
};

// The wiring of door `door` for `board`. `programDirectory` is written as it is given, and
// picks the system: a drive letter or a backslash in it means Windows (batch files, NUL),
// anything else Linux (/bin/sh, /dev/null). `korvanelProgram` is the program the board
// starts; empty: korvanel (korvanel.exe) in the program directory. The door's own part is a
// sample under the program directory's parent (<parent>/doors/tavern/tavern) for the
// sysop to replace. Nothing when the board has no wiring on that system (WWIV on Windows).
std::optional<std::vector<WiringPart>> DoorWiringParts(WiringBoard board, int door, const std::string& programDirectory,
                                                       const std::string& korvanelProgram = "");

// The boards whose own door lists import-board reads, for the hook of a door listed there.
enum class ListedDoorBoard { kSynchronet, kVision3, kWwiv, kEnigma };

// What to add to the entry of a door the board already lists (import-board): Synchronet's
// clean_cmd line for the door's section `entry`, ViSiON/3's cleanup_command and cleanup_args
// for the door coded `entry`, ENiGMA½'s preCmd and preCmdArgs for the menu `entry`, the
// WWIV chain's new command line (Korvanel before `entry`, the chain's own line); the batch
// file it names on Windows as a part of its own. Nothing for WWIV on Windows.
std::optional<std::vector<WiringPart>> ListedDoorWiringParts(ListedDoorBoard board, int door,
                                                             const std::string& programDirectory,
                                                             const std::string& entry);

// The parts as one text to print: the board's own text, then each file under a line
// naming where it goes. Empty when there is no wiring (see DoorWiringParts).
std::string DoorWiring(WiringBoard board, int door, const std::string& programDirectory,
                       const std::string& korvanelProgram = "");

// Parts as DoorWiring prints them: the board's own text, then each file under a line naming it.
std::string WiringText(const std::vector<WiringPart>& parts);

}  // namespace kv::setup
