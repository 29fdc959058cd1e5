#pragma once
// Every slot of KORVANEL.DAT checked against what Korvanel needs to update and list it.

#include "board_paths.h"
#include "check_report.h"

namespace kv::setup {

CheckReport CheckDatabase(const BoardPaths& paths);

}  // namespace kv::setup
