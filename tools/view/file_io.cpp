#include "view/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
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
  // Read straight into a text of the file's size (a little more, to see the end in one read),
  // growing it only for a file that grows meanwhile or has no size, such as a pipe.
  struct stat info;
  std::size_t capacity = 64 * 1024;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    capacity = static_cast<std::size_t>(info.st_size) + 1;
  }
  std::size_t got = 0;
  result.bytes.resize(capacity);
  for (;;) {
    if (got == result.bytes.size()) result.bytes.resize(result.bytes.size() * 2);
    const ssize_t n = ::read(fd, result.bytes.data() + got, result.bytes.size() - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = Reason(errno);  // a directory fails here, with "Is a directory"
      got = 0;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  result.bytes.resize(got);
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
