#pragma once
// Runs the real korvanel-setup and korvanel binaries on temporary directory trees.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace kvtest {

struct Result {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out;
  std::string err;
};

// The binary with its arguments, standard input from /dev/null, in `cwd` when given;
// as user nobody when `asNobody` (root ignores file permissions).
Result RunProgram(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd = "",
               bool asNobody = false);
Result RunSetup(const std::vector<std::string>& args, bool asNobody = false);
Result RunSetupIn(const std::string& cwd, const std::vector<std::string>& args);
Result RunKorvanel(const std::vector<std::string>& args, const std::string& cwd);

// Whether the tests can drop to another user for permission tests; the reason when not.
bool CanRunAsNobody(std::string* why);

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
bool FileExists(const std::string& path);
// Sets the file's modification time; korvanel-setup runs with TZ=UTC, so local time is UTC.
void SetLastChange(const std::string& path, std::time_t when);

}  // namespace kvtest
