// The floor for bench/run.sh: a program that does the I/O a Korvanel run has to do, and
// nothing else. It reads the configuration and the caller file whole, reads the local
// clock, reads the door database whole and rewrites one slot (the used door's popularity
// plus one), then writes a file of the given size into "<menu>.KVTMP" beside the menu and
// renames it over the menu, the way a run replaces the menu. It syncs as a run does: the slot
// before the menu, the new menu before its rename, the menu's directory after it; with
// "nosync" last it skips the three, which tells what they cost (bench/sync_cost.sh).
//
//   floor CONFIGURATION CALLERFILE DATABASE SLOT MENUFILE MENUBYTES [nosync]
//
// Built by bench/run.sh with g++ -O2 -static, as the release programs are linked: loading
// shared libraries is not I/O a run needs. It uses only the C library.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr long kSlotBytes = 56;

[[noreturn]] void Die(const char* what) {
  std::perror(what);
  std::exit(1);
}

void WriteAll(int fd, const char* bytes, size_t count, const char* what) {
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n <= 0) Die(what);
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

// A small text file, read whole into `buffer`.
void ReadSmallFile(const char* path, char* buffer, size_t capacity) {
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) Die(path);
  size_t got = 0;
  for (ssize_t n; got < capacity && (n = ::read(fd, buffer + got, capacity - got)) != 0;
       got += static_cast<size_t>(n)) {
    if (n < 0) Die(path);
  }
  if (::close(fd) != 0) Die("close");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7 && !(argc == 8 && std::strcmp(argv[7], "nosync") == 0)) {
    std::fprintf(stderr, "usage: floor CONFIGURATION CALLERFILE DATABASE SLOT MENUFILE MENUBYTES [nosync]\n");
    return 2;
  }
  const bool sync = argc == 7;
  const char* menuPath = argv[5];
  const long slotNumber = std::atol(argv[4]);
  const size_t menuBytes = static_cast<size_t>(std::atol(argv[6]));

  static char text[4096];
  ReadSmallFile(argv[1], text, sizeof text);
  ReadSmallFile(argv[2], text, sizeof text);

  // The clock, as local time.
  const std::time_t now = std::time(nullptr);
  struct tm local;
  if (::localtime_r(&now, &local) == nullptr) Die("localtime");

  // The database, read whole in one go.
  int db = ::open(argv[3], O_RDWR);
  if (db < 0) Die(argv[3]);
  struct stat info;
  if (::fstat(db, &info) != 0) Die("fstat");
  const size_t size = static_cast<size_t>(info.st_size);
  char* data = static_cast<char*>(std::malloc(size + kSlotBytes));
  if (data == nullptr) Die("malloc");
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(db, data + got, size - got);
    if (n < 0) Die("read");
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }

  // One slot rewritten: the popularity's three digit bytes plus one, and the clock's stamp.
  const long offset = (slotNumber - 1) * kSlotBytes;
  if (offset < 0 || static_cast<size_t>(offset + kSlotBytes) > got) Die("slot out of range");
  unsigned char* slot = reinterpret_cast<unsigned char*>(data + offset);
  long count = slot[49] * 10000L + slot[50] * 100L + slot[51] + 1;
  slot[49] = static_cast<unsigned char>(count / 10000 % 100);
  slot[50] = static_cast<unsigned char>(count / 100 % 100);
  slot[51] = static_cast<unsigned char>(count % 100);
  slot[52] = static_cast<unsigned char>(local.tm_hour);
  slot[53] = static_cast<unsigned char>(local.tm_min);
  if (::pwrite(db, slot, kSlotBytes, offset) != kSlotBytes) Die("pwrite");
  if (sync && ::fdatasync(db) != 0) Die("fdatasync");
  if (::close(db) != 0) Die("close");

  // A file as large as the menu, written in one go beside it and renamed over it.
  char* menu = static_cast<char*>(std::malloc(menuBytes + 1));
  if (menu == nullptr) Die("malloc");
  std::memset(menu, '\xC4', menuBytes);
  char temporary[4096];
  if (std::snprintf(temporary, sizeof temporary, "%s.KVTMP", menuPath) >= static_cast<int>(sizeof temporary)) {
    Die("menu path too long");
  }
  int out = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) Die(temporary);
  WriteAll(out, menu, menuBytes, "write");
  if (sync && ::fdatasync(out) != 0) Die("fdatasync");
  if (::rename(temporary, menuPath) != 0) Die("rename");
  if (::close(out) != 0) Die("close");
  if (sync) {
    char directory[4096];
    std::snprintf(directory, sizeof directory, "%s", menuPath);
    char* slash = std::strrchr(directory, '/');
    if (slash == nullptr) {
      std::snprintf(directory, sizeof directory, ".");
    } else {
      slash[slash == directory ? 1 : 0] = '\0';
    }
    int dir = ::open(directory, O_RDONLY | O_DIRECTORY);
    if (dir < 0 || ::fsync(dir) != 0 || ::close(dir) != 0) Die(directory);
  }
  return 0;
}
