#pragma once
// What the process needs before anything else runs, and the arguments it was given.

#include <string>
#include <vector>

namespace kv {

// Descriptors 0, 1 and 2 that were closed are opened on /dev/null, so no file the run
// opens can take their place and receive console output. SIGPIPE and SIGXFSZ are
// ignored: a broken output is no failure, and a file-size limit fails the write (disk
// full) instead of killing the run before anything is logged.
void PrepareProcess();

// The byte set a program takes its arguments in.
enum class ArgumentBytes {
  kCodePage437,  // korvanel: paths and names are code page 437 bytes, as in its files
  kUtf8,         // the companion tools, which read UTF-8 text
};

// argv[1..]. On Linux these are the bytes as given. On Windows argv holds the ANSI code
// page, which loses what that cannot show, so the arguments come from the wide command line
// instead, in the byte set asked for; a character that code page 437 lacks becomes '?'.
std::vector<std::string> ProgramArguments(int argc, char** argv, ArgumentBytes bytes);

}  // namespace kv
