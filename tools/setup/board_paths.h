#pragma once
// The program directory of a board and Korvanel's two files in it, named the way the sysop
// gave the directory, so messages quote what they typed.

#include <optional>
#include <string>
#include <string_view>

namespace kv::setup {

struct BoardPaths {
  std::string directory;
  std::string database;       // directory + "/KORVANEL.DAT"
  std::string configuration;  // directory + "/KORVANEL.CFG"
  std::string errorLog;       // directory + "/ERROR.LOG"
};

BoardPaths PathsOf(std::string_view directory);

// The Linux path Korvanel would use for `path` (separators, drive letter, letter case).
std::string HostPathOf(std::string_view path);

// Whether a file or directory exists under the path, looked up as Korvanel would.
bool Exists(std::string_view path);
bool IsDirectory(std::string_view path);

// Why the board could never hand `directory` to Korvanel, or nothing: Korvanel gets one
// command line, cut at its first two blanks and ended by a carriage return, so the
// directory (made absolute) may hold neither.
std::optional<std::string> ProgramDirectoryProblem(std::string_view directory);

// The current directory, for paths given relative to it.
std::string CurrentDirectory();

}  // namespace kv::setup
