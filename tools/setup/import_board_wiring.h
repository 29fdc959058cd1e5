#pragma once
// The wiring import-board prints for each board door: what to add to that door's own entry
// in the board's configuration so that Korvanel runs beside it.

#include <cstdint>
#include <string>

#include "board_door_list.h"

namespace kv::setup {

std::string BoardDoorWiring(DoorListBoard board, const BoardDoor& door, std::int64_t number,
                            const std::string& programDirectory);

}  // namespace kv::setup
