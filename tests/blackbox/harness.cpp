#include "harness.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace bb {
namespace {

std::atomic<unsigned> treeCounter{0};

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  std::stringstream parts(all);
  std::string dir;
  while (std::getline(parts, dir, ':')) {
    if (dir.empty()) continue;
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

Bytes Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string HexTag(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

}  // namespace

const char* KorvanelBinary() { return KORVANEL_BINARY; }

bool HaveFaketime() { return OnPath("faketime"); }

bool CanDropPrivileges() {
  if (::geteuid() != 0) return true;
  return OnPath("setpriv") && ::getpwnam("nobody") != nullptr && ::getgrnam("nogroup") != nullptr;
}

TempTree::TempTree() {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned tag = (static_cast<unsigned>(::getpid()) << 12) ^ (treeCounter++ * 2654435761u) ^
                   static_cast<unsigned>(attempt);
    std::string candidate = "/tmp/kvbb-" + HexTag(tag);
    if (::mkdir(candidate.c_str(), 0755) == 0) {
      ::chmod(candidate.c_str(), 0755);
      root_ = candidate;
      return;
    }
    if (errno != EEXIST) break;
  }
  throw std::runtime_error("cannot create a temporary directory under /tmp");
}

TempTree::~TempTree() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string TempTree::Path(const std::string& relative) const { return root_ + "/" + relative; }

void TempTree::MakeDir(const std::string& relative) const {
  fs::create_directories(Path(relative));
  ::chmod(Path(relative).c_str(), 0755);
}

void TempTree::Write(const std::string& relative, const Bytes& content) const {
  std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) ADD_FAILURE() << "cannot write fixture " << Path(relative);
}

Bytes TempTree::Read(const std::string& relative) const {
  if (!Exists(relative)) {
    ADD_FAILURE() << "expected file is missing: " << relative;
    return {};
  }
  return Slurp(Path(relative));
}

bool TempTree::Exists(const std::string& relative) const {
  struct stat info;
  return ::lstat(Path(relative).c_str(), &info) == 0;
}

void TempTree::Remove(const std::string& relative) const { ::unlink(Path(relative).c_str()); }

void TempTree::Chmod(const std::string& relative, unsigned mode) const {
  ::chmod(Path(relative).c_str(), static_cast<mode_t>(mode));
}

std::vector<std::string> TempTree::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    std::string name = fs::relative(entry.path(), root_).string();
    if (entry.is_directory()) name += "/";
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::pair<std::string, Bytes>> TempTree::Snapshot() const {
  std::vector<std::pair<std::string, Bytes>> files;
  for (const std::string& name : Listing()) {
    files.emplace_back(name, name.back() == '/' ? Bytes() : Slurp(Path(name)));
  }
  return files;
}

RunResult RunKorvanel(const std::vector<std::string>& args, const RunOptions& options) {
  RunResult result;
  char outName[] = "/tmp/kvbb-out-XXXXXX";
  char errName[] = "/tmp/kvbb-err-XXXXXX";
  int outFd = ::mkstemp(outName);
  int errFd = ::mkstemp(errName);
  if (outFd < 0 || errFd < 0) {
    ADD_FAILURE() << "mkstemp: " << std::strerror(errno);
    return result;
  }

  std::vector<std::string> argv;
  if (options.dropPrivileges && ::geteuid() == 0) {
    argv.insert(argv.end(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  }
  if (!options.frozenTime.empty()) {
    argv.insert(argv.end(), {"faketime", "-f", options.frozenTime});
  }
  argv.push_back(KorvanelBinary());
  argv.insert(argv.end(), args.begin(), args.end());

  std::vector<char*> rawArgv;
  for (std::string& arg : argv) rawArgv.push_back(arg.data());
  rawArgv.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  if (options.stdoutTo == Stdout::BrokenPipe) {
    if (::pipe(pipeFds) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return result;
    }
    ::close(pipeFds[0]);
  }

  pid_t child = ::fork();
  if (child == 0) {
    int nullFd = ::open("/dev/null", O_RDONLY);
    int stdoutFd = outFd;
    if (options.stdoutTo == Stdout::DiskFull) stdoutFd = ::open("/dev/full", O_WRONLY);
    if (options.stdoutTo == Stdout::BrokenPipe) stdoutFd = pipeFds[1];
    if (nullFd < 0 || stdoutFd < 0 || ::dup2(nullFd, 0) < 0 || ::dup2(stdoutFd, 1) < 0 || ::dup2(errFd, 2) < 0) {
      _exit(120);
    }
    for (int fd : {nullFd, outFd, errFd, stdoutFd}) {
      if (fd > 2) ::close(fd);
    }
    if (options.stdoutTo == Stdout::Closed) ::close(1);
    ::signal(SIGPIPE, SIG_DFL);
    ::alarm(120);  // a run that hangs is ended (status 128 + SIGALRM) instead of the suite
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) _exit(121);
    ::setenv("TZ", options.tz.c_str(), 1);
    // libfaketime is preloaded ahead of the sanitizer runtime; let that pass.
    std::string asan = "verify_asan_link_order=0";
    if (const char* old = std::getenv("ASAN_OPTIONS"); old && *old) asan = std::string(old) + ":" + asan;
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    ::execvp(rawArgv[0], rawArgv.data());
    _exit(122);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(outFd);
  ::close(errFd);
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  result.out = Slurp(outName);
  result.err = Slurp(errName);
  ::unlink(outName);
  ::unlink(errName);
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.status = 128 + WTERMSIG(status);
  }
  if (result.status >= 120 && result.status <= 122) {
    ADD_FAILURE() << "could not start " << rawArgv[0] << " (child status " << result.status << ")";
  }
  return result;
}

}  // namespace bb
