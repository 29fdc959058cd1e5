#pragma once
// Small hand-made database and configuration bytes for the tests.

#include <array>
#include <string>
#include <vector>
#include <string_view>

#include "harness.h"
#include "support/door_database.h"

namespace kvtest {

// A slot as the file holds it: the length word and the text (LengthAndText), or the same
// filled with zero bytes to the full 56 (SlotBytes), for a slot with another after it.
using kv::support::LengthAndText;
using kv::support::SlotBytes;

// The 56-byte header slot init writes for door count `count`.
std::string HeaderSlot(int count);

// A 54-byte door record: description and last user filled with blanks.
inline std::string DoorText(std::string_view description, std::string_view lastUser = "",
                            std::array<int, 3> popularity = {0, 0, 0}, std::array<int, 4> stamp = {0, 0, 0, 0}) {
  return kv::support::DoorText(description, lastUser, popularity, stamp);
}

// `text` with every `from` replaced by `to`, searching on after each replacement.
std::string Replaced(std::string text, std::string_view from, std::string_view to);

// The problem lines check writes for one file, without "korvanel-setup: <path>: ".
std::vector<std::string> ProblemsOf(const std::string& err, const std::string& path);

// A board made by init with menu `menu`, its KORVANEL.CFG then replaced by `config` ("DIR"
// standing for the board's directory): check exits 1 and names exactly `problems` in the
// configuration ("DIR" likewise), and none in the database.
void ExpectConfigurationProblems(std::string_view menu, const std::string& config,
                                 const std::vector<std::string>& problems);

// The KORVANEL.CFG init writes.
std::string PcBoardConfig(std::string_view menu);
std::string WildcatConfig(std::string_view menu);

// A board made by init (PCBoard, menu DOORS.MNU in the board's directory) with the doors
// added in order.
void MakeBoard(const std::string& dir, std::initializer_list<std::string_view> descriptions);

}  // namespace kvtest
