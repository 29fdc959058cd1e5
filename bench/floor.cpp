// The floor for bench/run.sh: a program that only moves the bytes a Korvanel run has to
// move, and does nothing else. It reads the door database whole, rewrites one slot (the
// used door's popularity plus one) and writes a file of the given size where the menu goes.
//
//   floor DATABASE SLOT MENUFILE MENUBYTES
//
// Built by bench/run.sh with g++ -O2. It uses only the C library, so the linker leaves the
// C++ runtime out: loading it is part of what the floor does not pay for.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: floor DATABASE SLOT MENUFILE MENUBYTES\n");
    return 2;
  }
  const long slotNumber = std::atol(argv[2]);
  const size_t menuBytes = static_cast<size_t>(std::atol(argv[4]));

  // The database, read whole in one go.
  int db = ::open(argv[1], O_RDWR);
  if (db < 0) Die(argv[1]);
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

  // One slot rewritten: the popularity's three digit bytes plus one.
  const long offset = (slotNumber - 1) * kSlotBytes;
  if (offset < 0 || static_cast<size_t>(offset + kSlotBytes) > got) Die("slot out of range");
  unsigned char* slot = reinterpret_cast<unsigned char*>(data + offset);
  long count = slot[49] * 10000L + slot[50] * 100L + slot[51] + 1;
  slot[49] = static_cast<unsigned char>(count / 10000 % 100);
  slot[50] = static_cast<unsigned char>(count / 100 % 100);
  slot[51] = static_cast<unsigned char>(count % 100);
  if (::pwrite(db, slot, kSlotBytes, offset) != kSlotBytes) Die("pwrite");
  if (::close(db) != 0) Die("close");

  // A file as large as the menu, written in one go.
  char* menu = static_cast<char*>(std::malloc(menuBytes + 1));
  if (menu == nullptr) Die("malloc");
  std::memset(menu, '\xC4', menuBytes);
  int out = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) Die(argv[3]);
  WriteAll(out, menu, menuBytes, "write");
  if (::close(out) != 0) Die("close");
  return 0;
}
