#pragma once
// KORVANEL.MAP: which door of the board's own door list is which Korvanel door, kept by
// import-board beside KORVANEL.DAT so that a second import finds the doors it made. A UTF-8
// text file: a comment line, "board<TAB>NAME", then one line a door:
// "NUMBER<TAB>KEY<TAB>NAME", the name being the board's as it was last imported.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board_door_list.h"
#include "platform/disk.h"

namespace kv::setup {

struct MappedDoor {
  std::int64_t door = 0;
  std::string key;
  std::string name;
};

struct BoardDoorMap {
  DoorListBoard board = DoorListBoard::kSynchronet;
  std::vector<MappedDoor> doors;  // by door number

  const MappedDoor* FindKey(const std::string& key) const;
  const MappedDoor* FindDoor(std::int64_t door) const;
};

// The file's text, as WriteBoardDoorMap writes it.
std::string BoardDoorMapText(const BoardDoorMap& map);

// The map of `text`; refuses, naming `fileName` and the line, anything else.
BoardDoorMap ParseBoardDoorMap(const std::string& text, const std::string& fileName);

// The map in the file at `path` (a DOS-style path, looked up as Korvanel would), or nothing
// when there is none.
std::optional<BoardDoorMap> ReadBoardDoorMap(Disk& disk, const std::string& path);

// Replaces the file whole: a reader sees the old map or the new one.
void WriteBoardDoorMap(Disk& disk, const std::string& path, const BoardDoorMap& map);

}  // namespace kv::setup
