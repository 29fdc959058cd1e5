// A door for the board tests: appends "ran", then "arg X" for each argument, to the file
// DOOR_RECORD names, and writes one line for the caller.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* recordPath = std::getenv("DOOR_RECORD");
  if (recordPath == nullptr) return 2;
  std::FILE* record = std::fopen(recordPath, "ab");
  if (record == nullptr) return 2;
  std::fputs("ran\n", record);
  for (int i = 1; i < argc; ++i) std::fprintf(record, "arg %s\n", argv[i]);
  std::fclose(record);
  std::fputs("TAVERN READY\r\n", stdout);
  return 0;
}
