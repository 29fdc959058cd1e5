// Standard output of a POSIX process: a descriptor, and a terminal when isatty says so.
#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <clocale>
#include <cstring>

#include "platform/console.h"

namespace kv {

// One look at the descriptor tells whether a write to it could wait: a regular file, a block
// device or a device such as /dev/null takes every write at once; a pipe, a socket or a
// terminal (a character device that answers as one) may not. A pipe or terminal is opened
// once more for writing without waiting, an opening of its own, so the descriptor shared
// with whoever started the run keeps its flags; where that cannot be (a socket, no /proc),
// each write is asked for with poll first.
void FdSink::Classify() {
  if (classified_) return;
  classified_ = true;
  writeFd_ = fd_;
  struct stat facts;
  if (::fstat(fd_, &facts) != 0) return;
  terminal_ = S_ISCHR(facts.st_mode) && ::isatty(fd_);
  mayWait_ = S_ISFIFO(facts.st_mode) || S_ISSOCK(facts.st_mode) || terminal_;
  if (!mayWait_) return;
  const std::string own = "/proc/self/fd/" + std::to_string(fd_);
  int reopened = -1;
  if (!S_ISSOCK(facts.st_mode)) {
    do reopened = ::open(own.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (reopened < 0 && errno == EINTR);
  }
  struct stat same;
  if (reopened >= 0 && ::fstat(reopened, &same) == 0 && same.st_dev == facts.st_dev && same.st_ino == facts.st_ino) {
    writeFd_ = reopened;
  } else {
    if (reopened >= 0) ::close(reopened);
    pollFirst_ = true;
  }
}

bool FdSink::IsTerminal() {
  Classify();
  return terminal_;
}

void FdSink::Put(std::string_view bytes) {
  Classify();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConsoleStallMs);
  // Waits for room until the deadline; false when none came.
  const auto roomCame = [&] {
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      struct pollfd ready = {writeFd_, POLLOUT, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
      if (polled < 0 && errno == EINTR) continue;
      return polled != 0;  // an error is left to the write to report
    }
  };
  while (!bytes.empty() && !stalled_) {
    std::size_t piece = bytes.size();
    if (pollFirst_) {
      // No more than a pipe takes at once once it has room, so the write itself never waits.
      if (!roomCame()) break;
      piece = std::min<std::size_t>(piece, PIPE_BUF);
    }
    const ssize_t n = ::write(writeFd_, bytes.data(), piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && mayWait_ && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!roomCame()) break;
      continue;
    }
    if (n <= 0) return;  // a closed, full or broken output: nothing more can go there
    bytes.remove_prefix(static_cast<std::size_t>(n));
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConsoleStallMs);
  }
  if (!bytes.empty() && mayWait_ && std::chrono::steady_clock::now() >= deadline) {
    stalled_ = true;  // nothing taken for the whole budget: no more console output
  }
}

bool FdSink::WritableNow() {
  if (stalled_) return true;  // what is written is dropped at once
  struct pollfd ready = {fd_, POLLOUT, 0};
  return ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) != 0;
}

std::unique_ptr<Console> MakeProcessConsole(FdSink& stdoutSink) {
  if (!stdoutSink.IsTerminal()) return MakePlainConsole(stdoutSink);
  struct winsize size = {};
  int rows = (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0) ? size.ws_row : 25;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = ::nl_langinfo(CODESET);
  bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  return MakeTerminalConsole(stdoutSink, rows, utf8);
}

}  // namespace kv
