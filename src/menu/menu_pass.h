#pragma once
// The menu pass: the doors-menu file rewritten from the door database, 16 listed doors a
// page, the spinner turning once for every record read.

#include <string>
#include <string_view>

#include "doordb/door_record.h"
#include "inputs/configuration.h"
#include "platform/channels.h"
#include "run/status_display.h"

namespace kv {

void GenerateMenu(Channels& files, const Configuration& config, std::string_view programDirectory,
                  Spinner& spinner, DoorRecord& record, std::string& currentFilePath);

}  // namespace kv
