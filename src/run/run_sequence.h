#pragma once
// One run, from the command tail to the closing lines.

#include <string_view>

#include "files/channels.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace kv {

// Returns the exit status.
int RunKorvanel(std::string_view commandLine, Console& console, Channels& files, Clock& clock,
                ByteSink& standardOutput);

}  // namespace kv
