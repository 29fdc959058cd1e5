#include "harness.h"

#include <unistd.h>

namespace kvtest {

Result RunProgram(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                  bool asNobody) {
  kv::support::RunOptions options;
  options.cwd = cwd;
  options.dropPrivileges = asNobody;
  return kv::support::RunProgram(binary, args, options);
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
  if (!kv::support::CanDropPrivileges()) {
    *why = "setpriv or user nobody is missing, so the test cannot drop root's privileges";
    return false;
  }
  // A build tree under a directory only root may enter (such as /root) keeps nobody out.
  if (RunSetup({"--help"}, /*asNobody=*/true).status != 0) {
    *why = "user nobody cannot run " KORVANEL_SETUP_BINARY " (a directory on its path is closed to others)";
    return false;
  }
  return true;
}

}  // namespace kvtest
