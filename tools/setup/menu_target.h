#pragma once
// Where configuration line 2 leads: the menu file every run empties and writes whole, so a
// path that cannot take it, or that names one of Korvanel's own files, costs the board its
// menu or its files. init refuses such a path and check reports it.

#include <optional>
#include <string>
#include <string_view>

#include "board_paths.h"

namespace kv::setup {

// Whether a DOS-style path is taken from the current directory: after an optional drive
// letter it does not start with a separator ("DOORS.MNU", "C:DOORS.MNU", "..\DOORS.MNU").
bool IsRelativeMenuPath(std::string_view dosPath);

// A relative path made absolute from `base`, its drive letter dropped as Korvanel drops it.
std::string AbsoluteMenuPath(const std::string& base, std::string_view dosPath);

// What is wrong with `menuPath` (mapped from the current directory, as Korvanel maps it) as
// the board's menu file, or nothing. `toBeCreated` is the program directory init is about
// to create, which may hold the menu (empty when nothing will be created). The text starts
// with the path, quoted as `shown`.
std::optional<std::string> MenuTargetProblem(const BoardPaths& paths, std::string_view menuPath,
                                             const std::string& shown, const std::string& toBeCreated = "");

}  // namespace kv::setup
