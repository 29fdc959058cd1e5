#pragma once
// All of korvanel-view behind main(): the arguments in, the exit status out.

#include <ostream>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace kv::view {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadFile = 1;  // a file that cannot be read, written or made sense of
inline constexpr int kExitUsage = 2;

// args are the arguments after the program name; the menu and the HTML are files of `disk`.
// The ANSI rendering and --help go to out, every complaint to err as "korvanel-view: " + what
// + line end.
int RunView(Disk& disk, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kv::view
