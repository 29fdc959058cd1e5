// Runs the korvanel binary in a child process on a temporary directory tree.
#pragma once

#include <string>
#include <vector>

namespace bb {

using Bytes = std::string;

// A fresh directory under /tmp whose name is all lower case, so that the upper-cased
// form the program receives maps back onto it. Removed again on destruction.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& relative) const;

  void MakeDir(const std::string& relative) const;
  void Write(const std::string& relative, const Bytes& content) const;
  Bytes Read(const std::string& relative) const;  // fails the test when missing
  bool Exists(const std::string& relative) const;
  void Remove(const std::string& relative) const;
  void Chmod(const std::string& relative, unsigned mode) const;
  // Every entry below the root (directories with a trailing "/"), sorted.
  std::vector<std::string> Listing() const;
  // Every file below the root with its content, sorted by path, for "nothing changed" checks.
  std::vector<std::pair<std::string, Bytes>> Snapshot() const;

 private:
  std::string root_;
};

enum class Stdout {
  File,        // a regular file, read back into RunResult::out
  Closed,      // descriptor 1 closed
  DiskFull,    // /dev/full: every write fails with ENOSPC
  BrokenPipe,  // a pipe nobody reads: every write fails with EPIPE / SIGPIPE
};

struct RunOptions {
  Stdout stdoutTo = Stdout::File;
  std::string cwd;          // working directory of the child; empty: the caller's
  std::string frozenTime;   // "YYYY-MM-DD HH:MM:SS[.f]" frozen through faketime; empty: real clock
  bool dropPrivileges = false;  // run as nobody:nogroup when we are root
  std::string tz = "UTC";       // the child's TZ
};

struct RunResult {
  Bytes out;       // every byte the program wrote to standard output (a regular file)
  Bytes err;       // standard error, for diagnostics only
  int status = -1; // exit status, or 128 + signal number
};

// Runs korvanel with these arguments (argv[1..]), standard input from /dev/null,
// standard output to a file (see RunOptions), TZ as given.
RunResult RunKorvanel(const std::vector<std::string>& args, const RunOptions& options);

bool HaveFaketime();
bool CanDropPrivileges();  // true when not root (permissions apply anyway) or setpriv+nobody exist
const char* KorvanelBinary();

}  // namespace bb
