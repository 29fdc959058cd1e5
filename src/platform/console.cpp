#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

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

void Console::Write(std::string_view text) {
  const int room = kScreenColumns - RoomColumn() + 1;
  if (static_cast<int>(text.size()) > room && RoomColumn() != 1) LineEnd();
  PutText(text);
}

void Console::Overdraw(int row, int column, char byte) {
  MoveCursor(row, column);
  Write(std::string_view(&byte, 1));
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  LineEnd();
}

}  // namespace kv
