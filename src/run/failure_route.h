#pragma once
// The one failure route: an error line on the console, a three-line record appended to
// ERROR.LOG in the program directory, every open file closed, and the run's end.

#include <string_view>

#include "files/channels.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/system_log.h"

namespace kv {

struct FailureContext {
  Console& console;
  Channels& files;
  Clock& clock;
  ByteSink& standardOutput;
  std::string_view programDirectory;
  std::string_view cause = {};     // the Failure's own
  SystemLog* systemLog = nullptr;  // also gets the line of a failure ERROR.LOG could not take
};

// Reports `code` and closes every file; returns the exit status: 0, or 255 when the route
// itself fails (then standard output gets one plain line naming that failure, then the one
// it was reporting: its code and file; the system log, if any, gets the same line).
int ReportFailure(int code, const FailureContext& context);

// A record in ERROR.LOG of something the run did that the sysop should know of, though it
// is no failure (a menu written in place); false, and nothing more, when it cannot be made.
bool NoteInLog(int code, std::string_view message, const FailureContext& context);

// ERROR.LOG's three lines for one failure.
std::string LogRecord(int code, const ClockReading& now, std::string_view message);

}  // namespace kv
