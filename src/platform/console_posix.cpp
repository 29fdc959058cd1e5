// Standard output of a POSIX process: a descriptor, and a terminal when isatty says so.
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/console.h"

namespace kv {

void FdSink::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed, full or broken output: nothing more can go there
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool FdSink::WritableNow() {
  struct pollfd ready = {fd_, POLLOUT, 0};
  return ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
}

std::unique_ptr<Console> MakeProcessConsole(ByteSink& stdoutSink) {
  if (!::isatty(STDOUT_FILENO)) return MakePlainConsole(stdoutSink);
  struct winsize size = {};
  int rows = (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) ? size.ws_row : 25;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  return MakeTerminalConsole(stdoutSink, rows, utf8);
}

}  // namespace kv
