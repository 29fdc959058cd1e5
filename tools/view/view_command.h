#pragma once
// All of korvanel-view behind main(): the arguments in, the exit status out.

#include <ostream>
#include <string>
#include <vector>

namespace kv::view {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadFile = 1;  // a file that cannot be read, written or made sense of
inline constexpr int kExitUsage = 2;

// args are the arguments after the program name. The ANSI rendering and --help go to out,
// every complaint to err as "korvanel-view: " + what + line end.
int RunView(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kv::view
