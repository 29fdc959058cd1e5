#pragma once
// The menu pass: the doors-menu file rewritten from the door database, 16 listed doors a
// page, the spinner turning once for every record read.

#include <string_view>

#include "inputs/configuration.h"
#include "menu/menu_progress.h"
#include "files/channels.h"
#include "platform/clock.h"

namespace kv {

// The clock dates the SAUCE record of a board whose menu ends with one.
void GenerateMenu(Channels& files, const Configuration& config, std::string_view programDirectory,
                  MenuProgress& progress, Clock& clock);

}  // namespace kv
