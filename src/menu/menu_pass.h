#pragma once
// The menu pass: the doors-menu file rewritten from the door database, 16 listed doors a
// page, the spinner turning once for every record read.

#include <string_view>

#include "inputs/configuration.h"
#include "menu/menu_progress.h"
#include "platform/channels.h"

namespace kv {

void GenerateMenu(Channels& files, const Configuration& config, std::string_view programDirectory,
                  MenuProgress& progress);

}  // namespace kv
