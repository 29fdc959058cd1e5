#pragma once
// The caller's name, from the drop file the board wrote for this call.

#include <string>
#include <string_view>
#include <vector>

#include "inputs/configuration.h"
#include "files/channels.h"

namespace kv {

// The drop files Korvanel knows by name (the path's last component, letter case ignored).
enum class DropFile { kUnknown, kPcboardSys, kDoor32Sys, kDoorSys, kDorinfo, kChainTxt };

DropFile DropFileNamed(std::string_view callerPath);

// The names a sysop may give, for the tools to show ("DOOR32.SYS", "DORINFOx.DEF" ...).
std::string_view DropFileName(DropFile file);
// Every drop file known by name, in the order the tools list them.
std::vector<DropFile> KnownDropFiles();

// Which of a drop file's two names goes in the menu: the handle callers know each other by,
// or the real name (configuration line 3 "REAL NAMES").
enum class NameChoice { kHandle, kRealName };

// PCBOARD.SYS, on every board: 22 bytes at offset 84 of the 144-byte record (zeros past the
// end of the file; a missing file is code 53). DOOR32.SYS, DOOR.SYS, DORINFOx.DEF and
// CHAIN.TXT: the line of their layout, trailing blanks dropped, the other name where the
// chosen one is empty (DOOR.SYS on a Synchronet board: line 10 first, whatever the choice). Any other name: the PCBoard
// record on a PCBoard board, the first line of a text file on any other.
std::string ReadCallerName(Channels& files, std::string_view callerPath, BoardDialect dialect,
                           NameChoice choice = NameChoice::kHandle);

}  // namespace kv
