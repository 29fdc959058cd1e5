#pragma once
// Whole-file reads and writes with the system's own words for what went wrong.

#include <optional>
#include <string>

namespace kv::view {

struct FileResult {
  std::string bytes;   // what was read (reads only)
  std::string error;   // empty on success, else the reason, such as "No such file or directory"
};

// Reads the file; a name that does not exist as written is looked up the way Korvanel and
// korvanel-setup look names up (letter case aside, "\" as a separator), so "doors.mnu"
// finds the DOORS.MNU that Korvanel wrote.
FileResult ReadWholeFile(const std::string& path);

// Creates or replaces the file. Returns the reason of a failure, or nullopt.
std::optional<std::string> WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace kv::view
