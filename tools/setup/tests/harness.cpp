#include "harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kvtest {
namespace {

constexpr const char* kSetpriv = "/usr/bin/setpriv";

std::string TakeFile(const std::string& path) {
  std::string text = ReadFile(path);
  ::unlink(path.c_str());
  return text;
}

std::string TempFile(const char* stem) {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/" + stem + "XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return pattern;
}

}  // namespace

Result RunProgram(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
               bool asNobody) {
  std::vector<std::string> argv;
  if (asNobody) argv = {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  argv.push_back(binary);
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string outPath = TempFile("setup-out"), errPath = TempFile("setup-err");
  const pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_TRUNC);
    int err = ::open(errPath.c_str(), O_WRONLY | O_TRUNC);
    if (in < 0 || out < 0 || err < 0 || (!cwd.empty() && ::chdir(cwd.c_str()) != 0)) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::setenv("TZ", "UTC", 1);
    std::vector<char*> raw;
    for (std::string& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  Result run;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  run.out = TakeFile(outPath);
  run.err = TakeFile(errPath);
  return run;
}

Result RunSetup(const std::vector<std::string>& args, bool asNobody) {
  return RunProgram(KORVANEL_SETUP_BINARY, args, "", asNobody);
}

Result RunSetupIn(const std::string& cwd, const std::vector<std::string>& args) {
  return RunProgram(KORVANEL_SETUP_BINARY, args, cwd);
}

Result RunKorvanel(const std::vector<std::string>& args, const std::string& cwd) {
  return RunProgram(KORVANEL_BINARY, args, cwd);
}

bool CanRunAsNobody(std::string* why) {
  if (::geteuid() != 0) {
    *why = "not running as root, so permissions hold already; run as root to drop to nobody";
    return false;
  }
  if (::access(kSetpriv, X_OK) != 0) {
    *why = "setpriv is missing, so the test cannot drop root's privileges";
    return false;
  }
  // A build tree under a directory only root may enter (such as /root) keeps nobody out.
  if (RunSetup({"--help"}, /*asNobody=*/true).status != 0) {
    *why = "user nobody cannot run " KORVANEL_SETUP_BINARY " (a directory on its path is closed to others)";
    return false;
  }
  return true;
}

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/korvanel-setup-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  ::chmod(path_.c_str(), 0755);  // readable for the permission tests run as nobody
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SetLastChange(const std::string& path, std::time_t when) {
  const struct timeval times[2] = {{when, 0}, {when, 0}};
  if (::utimes(path.c_str(), times) != 0) throw std::runtime_error("utimes failed on " + path);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace kvtest
