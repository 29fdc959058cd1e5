#pragma once
// The files a run keeps in its program directory, and the path the run names each by:
// korvanel and korvanel-setup both go by these.

#include <string>
#include <string_view>

namespace kv {

inline constexpr std::string_view kConfigurationFileName = "KORVANEL.CFG";
inline constexpr std::string_view kDatabaseFileName = "KORVANEL.DAT";
inline constexpr std::string_view kErrorLogFileName = "ERROR.LOG";
// A file replaced whole is first written beside itself under its name and this.
inline constexpr std::string_view kTemporarySuffix = ".KVTMP";
// The same for the tools' own outputs, files no run writes (see Replacement).
inline constexpr std::string_view kToolTemporarySuffix = ".KVNEW";

// The run's path to `name` in the program directory: the directory as the command tail gave
// it, a backslash and the name ("C:\BBS\KV" gives "C:\BBS\KV\KORVANEL.CFG").
inline std::string ProgramFilePath(std::string_view programDirectory, std::string_view name) {
  std::string path;
  path.reserve(programDirectory.size() + 1 + name.size());
  path.append(programDirectory).append(1, '\\').append(name);
  return path;
}

}  // namespace kv
