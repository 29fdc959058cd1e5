#pragma once
// Where a run's last word goes when ERROR.LOG cannot take it and the board may have sent
// standard output away: the system's own log. On Linux syslog(3), facility user, priority
// error, ident "korvanel" (journalctl -t korvanel); on Windows the standard error stream.

#include <string_view>

namespace kv {

class SystemLog {
 public:
  virtual ~SystemLog() = default;
  // One line, without a line end.
  virtual void Error(std::string_view line) = 0;
};

// This system's log.
SystemLog& RealSystemLog();

}  // namespace kv
