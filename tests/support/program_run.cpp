#include "program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>
#include <thread>

#include "problem.h"
#include "scratch_tree.h"

namespace kv::support {
namespace {

// Exit statuses of a child that never reached the program.
constexpr int kCannotRedirect = 120, kCannotEnter = 121, kCannotExec = 122;

}  // namespace

std::vector<std::string> DefaultLauncher() {
  std::vector<std::string> launcher;
#ifdef KORVANEL_TEST_LAUNCHER
  // The emulator's words, separated by blanks.
  std::stringstream words(KORVANEL_TEST_LAUNCHER);
  for (std::string word; std::getline(words, word, ' ');) {
    if (!word.empty()) launcher.push_back(word);
  }
#endif
  return launcher;
}

bool ProgramsForWindows() {
#ifdef KORVANEL_PROGRAMS_FOR_WINDOWS
  return true;
#else
  return false;
#endif
}

std::string WindowsCannotMake(const RunOptions& options) {
  if (!ProgramsForWindows()) return "";
  if (options.fileLimit > 0) return "a handle limit is a Linux ulimit, and Wine does not start under a low one";
  if (options.fileSizeLimit > 0) return "a file-size limit (RLIMIT_FSIZE) is Linux's own; Windows has none";
  if (!options.writeProtect.empty()) {
    return "the read-only mount is private to the run, and Wine's server, which opens the files, stands outside it";
  }
  const auto closed = [&](int fd) {
    return std::find(options.closedDescriptors.begin(), options.closedDescriptors.end(), fd) !=
           options.closedDescriptors.end();
  };
  if (closed(0) && closed(1)) return "Wine starts no program whose descriptors 0 and 1 are both closed";
  return "";
}

std::string TreeDrive(const std::string& onLinux) {
  if (!ProgramsForWindows()) return onLinux;
  return !onLinux.empty() && onLinux[0] >= 'a' && onLinux[0] <= 'z' ? "z:" : "Z:";
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool HaveFaketime() { return OnPath("faketime"); }

bool CanDropPrivileges() {
  if (::geteuid() != 0) return true;
  return OnPath("setpriv") && ::getpwnam("nobody") != nullptr && ::getgrnam("nogroup") != nullptr;
}

unsigned NobodyUid() {
  const struct passwd* user = ::getpwnam("nobody");
  return user != nullptr ? user->pw_uid : 65534;
}

unsigned NobodyGid() {
  const struct group* group = ::getgrnam("nogroup");
  return group != nullptr ? group->gr_gid : 65534;
}

RunResult RunShellAsNobody(const std::string& script, const std::string& cwd) {
  RunOptions options;
  options.launcher = {};
  options.cwd = cwd;
  options.dropPrivileges = true;
  return RunProgram("/bin/sh", {"-ec", script}, options);
}

bool CanWriteProtect() {
  static const bool can = [] {
    if (!OnPath("unshare") || !OnPath("mount")) return false;
    return std::system(
               "unshare -m sh -c 'mount --bind /tmp /tmp && mount -o remount,bind,ro /tmp' "
               ">/dev/null 2>&1") == 0;
  }();
  return can;
}

namespace {

// Wine makes a prefix and starts its services on the first run of each user, and these hang
// under faketime: a user's first run through the launcher goes on the real clock.
void PrepareLauncher(const RunOptions& options) {
  static bool prepared[2] = {false, false};
  if (options.launcher.empty() || options.frozenTime.empty() || prepared[options.dropPrivileges]) return;
  prepared[options.dropPrivileges] = true;
  RunOptions plain;
  plain.launcher = options.launcher;
  plain.dropPrivileges = options.dropPrivileges;
  RunProgram("cmd", {"/c", "exit"}, plain);
}

}  // namespace

namespace {}  // namespace

std::string ProgramFile(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) dir = ".";
    const std::string file = dir + "/" + name;
    if (::access(file.c_str(), X_OK) == 0) return file;
  }
  return name;  // execve fails, and the run reports that it could not start
}

std::vector<std::string> ChildEnvironment(const std::string& tz) {
  std::vector<std::string> environment;
  std::string asan = "verify_asan_link_order=0";
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view variable(*entry);
    if (variable.starts_with("TZ=")) continue;
    if (variable.starts_with("ASAN_OPTIONS=")) {
      if (variable.size() > 13) asan = std::string(variable.substr(13)) + ":" + asan;
      continue;
    }
    environment.emplace_back(variable);
  }
  environment.push_back("TZ=" + tz);
  environment.push_back("ASAN_OPTIONS=" + asan);
  return environment;
}

std::vector<char*> NullTerminated(std::vector<std::string>& words) {
  std::vector<char*> raw;
  for (std::string& word : words) raw.push_back(word.data());
  raw.push_back(nullptr);
  return raw;
}

namespace {

// Removes `prefix` followed by the decimal `pid`. Between fork and exec: no allocation, no stdio.
void UnlinkNumbered(const char* prefix, long pid) {
  char name[96];
  std::size_t length = 0;
  while (prefix[length] != '\0' && length < sizeof name - 24) {
    name[length] = prefix[length];
    ++length;
  }
  char digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + pid % 10);
    pid /= 10;
  } while (pid > 0);
  while (count > 0) name[length++] = digits[--count];
  name[length] = '\0';
  ::unlink(name);
}

}  // namespace

Started StartProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  PrepareLauncher(options);
  Started started;
  started.program = program;
  char outName[] = "/tmp/kvts-out-XXXXXX";
  char errName[] = "/tmp/kvts-err-XXXXXX";
  const int outFd = ::mkostemp(outName, O_CLOEXEC);
  const int errFd = ::mkostemp(errName, O_CLOEXEC);
  if (outFd < 0 || errFd < 0) {
    ReportProblem(std::string("mkostemp: ") + std::strerror(errno));
    return started;
  }

  std::vector<std::string> argv;
  if (options.dropPrivileges && ::geteuid() == 0) {
    argv.insert(argv.end(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"});
  }
  if (!options.writeProtect.empty()) {
    // The bind mount lives only as long as the run's mount namespace.
    argv.insert(argv.end(),
                {"unshare", "-m", "sh", "-c",
                 "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"", options.writeProtect});
  }
  if (options.fileLimit > 0) {
    argv.insert(argv.end(), {"sh", "-c", "ulimit -n " + std::to_string(options.fileLimit) + " && exec \"$@\"", "sh"});
  }
  if (!options.frozenTime.empty()) argv.insert(argv.end(), {"faketime", "-f", options.frozenTime});
  argv.insert(argv.end(), options.launcher.begin(), options.launcher.end());
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());

  // The child of a threaded process may make only async-signal-safe calls until it execs
  // (another thread may hold the allocator's lock, or the environment's): everything it
  // needs is made here, before the fork.
  const std::string file = ProgramFile(argv[0]);
  std::vector<char*> rawArgv = NullTerminated(argv);
  std::vector<std::string> environment = ChildEnvironment(options.tz);
  std::vector<char*> rawEnvironment = NullTerminated(environment);
  const char* const cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();
  const int* const closedBegin = options.closedDescriptors.data();
  const int* const closedEnd = closedBegin + options.closedDescriptors.size();
  const rlimit sizeLimit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};

  int pipeFds[2] = {-1, -1};
  if (options.stdoutTo == Stdout::kBrokenPipe) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      ReportProblem(std::string("pipe: ") + std::strerror(errno));
      return started;
    }
    ::close(pipeFds[0]);
  }

  started.started = std::time(nullptr);
  started.timeoutSeconds = options.timeoutSeconds;
  const pid_t child = ::fork();
  if (child == 0) {
    const int nullFd = ::open("/dev/null", O_RDONLY);
    int stdoutFd = options.stdoutFd >= 0 ? options.stdoutFd : outFd;
    if (options.stdoutTo == Stdout::kDiskFull) stdoutFd = ::open("/dev/full", O_WRONLY);
    if (options.stdoutTo == Stdout::kBrokenPipe) stdoutFd = pipeFds[1];
    if (nullFd < 0 || stdoutFd < 0 || ::dup2(nullFd, 0) < 0 || ::dup2(stdoutFd, 1) < 0 || ::dup2(errFd, 2) < 0) {
      _exit(kCannotRedirect);
    }
    // Only the three standard descriptors reach the program, so a handle limit means
    // exactly what it says.
    ::close_range(3, ~0u, 0);
    if (options.stdoutTo == Stdout::kClosed) ::close(1);
    for (const int* fd = closedBegin; fd != closedEnd; ++fd) ::close(*fd);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &standard, nullptr);
    if (cwd && ::chdir(cwd) != 0) _exit(kCannotEnter);
    if (options.fileSizeLimit > 0 && ::setrlimit(RLIMIT_FSIZE, &sizeLimit) != 0) _exit(kCannotEnter);
    if (!options.frozenTime.empty()) {
      // The faketime wrapper names its semaphore and shared memory after its process id, which
      // is this one (every wrapper before it execs in place), and refuses to start where a
      // killed wrapper of the same id left them behind: such leftovers are nobody's now.
      UnlinkNumbered("/dev/shm/sem.faketime_sem_", static_cast<long>(::getpid()));
      UnlinkNumbered("/dev/shm/faketime_shm_", static_cast<long>(::getpid()));
    }
    ::alarm(120);  // a run that hangs is ended (status 128 + SIGALRM) instead of the suite
    ::execve(file.c_str(), rawArgv.data(), rawEnvironment.data());
    _exit(kCannotExec);
  }
  ::close(outFd);
  ::close(errFd);
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  if (child < 0) {
    ReportProblem(std::string("fork: ") + std::strerror(errno));
    ::unlink(outName);
    ::unlink(errName);
    return started;
  }
  started.pid = child;
  if (options.stdoutFd >= 0 || options.stdoutTo != Stdout::kFile) {
    ::unlink(outName);
  } else {
    started.outPath = outName;
  }
  started.errPath = errName;
  return started;
}

RunResult Finish(const Started& started) {
  RunResult result;
  if (started.pid < 0) return result;
  int status = 0;
  bool collected = false;
  if (started.timeoutSeconds > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(started.timeoutSeconds);
    for (;;) {
      if (::waitpid(started.pid, &status, WNOHANG) == started.pid) {
        collected = true;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        result.hung = true;
        ::kill(started.pid, SIGKILL);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (!collected) {
    while (::waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  result.started = started.started;
  result.ended = std::time(nullptr);
  if (!started.outPath.empty()) {
    result.out = ReadFile(started.outPath);
    ::unlink(started.outPath.c_str());
  }
  result.err = ReadFile(started.errPath);
  ::unlink(started.errPath.c_str());
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.status = 128 + WTERMSIG(status);
  }
  if (result.status >= kCannotRedirect && result.status <= kCannotExec) {
    ReportProblem("could not start " + started.program + " (child status " + std::to_string(result.status) + ")");
  }
  return result;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  return Finish(StartProgram(program, args, options));
}

}  // namespace kv::support
