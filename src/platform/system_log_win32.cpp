#include <windows.h>

#include <string>

#include "platform/system_log.h"

namespace kv {
namespace {

// Windows has no syslog; a console program's standard error is what its caller keeps when
// standard output goes to NUL (a board's log of the door's batch file, a redirected 2>).
class StandardError final : public SystemLog {
 public:
  void Error(std::string_view line) override {
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
    std::string text(line);
    text += "\r\n";
    DWORD written = 0;
    ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
};

}  // namespace

SystemLog& RealSystemLog() {
  static StandardError log;
  return log;
}

}  // namespace kv
