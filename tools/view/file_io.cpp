#include "view/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/disk.h"
#include "platform/dos_path.h"

namespace kv::view {
namespace {

std::string Reason(int error) { return std::strerror(error); }

}  // namespace

FileResult ReadWholeFile(const std::string& path) {
  FileResult result;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    const std::string found = MapDosPath(RealDisk(), path);
    if (found != path) fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    result.error = Reason(errno);
    return result;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = Reason(errno);  // a directory fails here, with "Is a directory"
      result.bytes.clear();
      break;
    }
    result.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return result;
}

std::optional<std::string> WriteWholeFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Reason(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return Reason(error);
    }
    done += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) return Reason(errno);
  return std::nullopt;
}

}  // namespace kv::view
