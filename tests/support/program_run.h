#pragma once
// Runs a built program (korvanel, korvanel-setup) in a child process, in the surroundings a
// test asks for, and collects what it wrote.

#include <ctime>
#include <string>
#include <vector>

#include "bytes.h"

namespace kv::support {

// What stands before the program on its command line: empty for this tree's own programs;
// cmake/wine-run.sh when the tests run the Windows programs (KORVANEL_TEST_LAUNCHER).
std::vector<std::string> DefaultLauncher();

enum class Stdout {
  kFile,        // a regular file, read back into RunResult::out
  kClosed,      // descriptor 1 closed
  kDiskFull,    // /dev/full: every write fails with ENOSPC
  kBrokenPipe,  // a pipe nobody reads: every write fails with EPIPE / SIGPIPE
};

struct RunOptions {
  std::vector<std::string> launcher = DefaultLauncher();
  std::string cwd;              // the child's working directory; empty: ours
  std::string frozenTime;       // "YYYY-MM-DD HH:MM:SS[.f]" frozen through faketime; empty: real clock
  std::string tz = "UTC";       // the child's TZ
  bool dropPrivileges = false;  // as nobody:nogroup (when we are root)
  Stdout stdoutTo = Stdout::kFile;
  // Standard output on this descriptor of ours instead; RunResult::out stays empty.
  int stdoutFd = -1;
  // Standard descriptors (0, 1, 2) the run starts without, as a shell's ">&-" leaves them.
  std::vector<int> closedDescriptors;
  int fileLimit = 0;            // ulimit -n for the child; 0: unchanged
  long long fileSizeLimit = 0;  // RLIMIT_FSIZE in bytes; 0: unchanged
  // A file or directory (relative to cwd) that the run sees on a write-protected disk:
  // bound read-only onto itself in a mount namespace of the run's own.
  std::string writeProtect;
  // A run not ended after this many seconds is killed and counts as hung; 0: only the
  // two-minute alarm every run carries, so a hang ends the run and not the suite.
  int timeoutSeconds = 0;
};

struct RunResult {
  Bytes out;                           // standard output (a regular file)
  Bytes err;                           // standard error, for diagnostics
  int status = -1;                     // exit status, or 128 + signal number
  std::time_t started = 0, ended = 0;  // wall clock around the run
  bool hung = false;                   // killed after RunOptions::timeoutSeconds
};

// A run started and not yet collected.
struct Started {
  int pid = -1;
  std::string program;
  std::string outPath, errPath;  // outPath empty unless standard output is a file of ours
  std::time_t started = 0;
  int timeoutSeconds = 0;
};

// Runs `program` with argv[1..] = args, standard input from /dev/null and no descriptors
// but the standard three.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});
Started StartProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});
RunResult Finish(const Started& started);

// For a child of a threaded process, which may make only async-signal-safe calls between fork
// and exec, so no PATH search and no setenv: everything execve takes is made before the fork.
// The file execve is given for `name` (found on PATH when it has no slash).
std::string ProgramFile(const std::string& name);
// Our environment with the child's TZ, and ASAN_OPTIONS letting a preloaded libfaketime pass.
std::vector<std::string> ChildEnvironment(const std::string& tz);
// argv / envp for execve: pointers into `words`, which must outlive them.
std::vector<char*> NullTerminated(std::vector<std::string>& words);

// The programs under test are Windows programs, run through the launcher (Wine).
bool ProgramsForWindows();

// Why a run with these options cannot be made for the Windows programs under Wine; empty
// when it can, and always on Linux.
std::string WindowsCannotMake(const RunOptions& options);

// The drive letter (with its colon, in the case of `onLinux`) that reaches the test trees:
// `onLinux` itself there, where any letter names the root; Wine's Z: on Windows.
std::string TreeDrive(const std::string& onLinux);

bool OnPath(const char* program);
bool HaveFaketime();
bool CanDropPrivileges();  // not root (permissions apply anyway), or setpriv with nobody/nogroup
bool CanWriteProtect();    // unshare may make a mount namespace and bind mounts in it

// The ids RunOptions::dropPrivileges runs as: nobody and nogroup.
unsigned NobodyUid();
unsigned NobodyGid();
// `script` run by /bin/sh -e as nobody (when we are root) in `cwd`: the board's user making
// what it plants (links, files of its own) for a test of what root then does.
RunResult RunShellAsNobody(const std::string& script, const std::string& cwd);

}  // namespace kv::support

// A test whose condition cannot be made for the Windows programs skips with its reason.
#define SKIP_FOR_WINDOWS_PROGRAMS(why)                                                    \
  do {                                                                                    \
    if (::kv::support::ProgramsForWindows()) GTEST_SKIP() << "Windows programs: " << why; \
  } while (0)

// A test whose run cannot be made for the Windows programs skips with the reason.
#define SKIP_UNLESS_RUN_CAN_BE_MADE(options)                                 \
  do {                                                                       \
    const std::string kvWhyNot = ::kv::support::WindowsCannotMake(options);  \
    if (!kvWhyNot.empty()) GTEST_SKIP() << "Windows programs: " << kvWhyNot; \
  } while (0)
