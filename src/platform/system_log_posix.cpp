#include <syslog.h>

#include "platform/system_log.h"

namespace kv {
namespace {

class Syslog final : public SystemLog {
 public:
  void Error(std::string_view line) override {
    // The node's process id tells which of several nodes it was.
    ::openlog("korvanel", LOG_PID, LOG_USER);
    ::syslog(LOG_USER | LOG_ERR, "%.*s", static_cast<int>(line.size()), line.data());
    ::closelog();
  }
};

}  // namespace

SystemLog& RealSystemLog() {
  static Syslog log;
  return log;
}

}  // namespace kv
