#pragma once
// Every fact of KORVANEL.CFG's layout, for korvanel and korvanel-setup alike: which line holds
// what, and the part of the menu each colour line colours.

#include <array>
#include <cstddef>
#include <string_view>

namespace kv {

inline constexpr int kConfigLineCount = 15;
inline constexpr int kBoardTypeLine = 1;  // picks the board's dialect
inline constexpr int kMenuPathLine = 2;
inline constexpr int kNamesLine = 3;
// Line 3 that lists callers by their real names (any letter case, blanks around it).
inline constexpr std::string_view kRealNamesLine = "REAL NAMES";

// Lines 4 to 15, in this order: the colour macro of each part of the menu.
enum class ColourRole {
  kFrame,
  kDoorHeading,
  kDescriptionHeading,
  kLastUserHeading,
  kPopularityHeading,
  kLastAccessHeading,
  kDoorNumber,
  kDescription,
  kLastUser,
  kPopularity,
  kAccessTime,
  kAccessDate,
};
inline constexpr int kFirstColourLine = 4;
inline constexpr std::size_t kColourRoleCount = kConfigLineCount - kFirstColourLine + 1;

constexpr int ColourLine(ColourRole role) { return kFirstColourLine + static_cast<int>(role); }
constexpr ColourRole RoleOfColourLine(int line) { return static_cast<ColourRole>(line - kFirstColourLine); }

// What each colour line colours, as messages name it.
inline constexpr std::array<std::string_view, kColourRoleCount> kColourRoleNames = {"frame",
                                                                                    "heading \"Door\"",
                                                                                    "heading \"Description\"",
                                                                                    "heading \"Last User\"",
                                                                                    "heading \"Popularity\"",
                                                                                    "heading \"Last Access\"",
                                                                                    "door number",
                                                                                    "description",
                                                                                    "last user",
                                                                                    "popularity",
                                                                                    "access time",
                                                                                    "access date"};
constexpr std::string_view ColourRoleName(ColourRole role) { return kColourRoleNames[static_cast<std::size_t>(role)]; }

}  // namespace kv
