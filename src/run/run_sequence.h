#pragma once
// One run, from the command tail to the closing lines.

#include <string_view>

#include "files/channels.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/system_log.h"

namespace kv {

// Returns the exit status. A failure ERROR.LOG cannot take goes to `systemLog` as well,
// when there is one.
int RunKorvanel(std::string_view commandLine, Console& console, Channels& files, Clock& clock, ByteSink& standardOutput,
                SystemLog* systemLog = nullptr);

}  // namespace kv
