#include "harness.h"

#include <unistd.h>

#include <algorithm>
#include <regex>

namespace kvtest {

Result RunProgram(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                  bool asNobody) {
  kv::support::RunOptions options;
  options.cwd = cwd;
  options.dropPrivileges = asNobody;
  return kv::support::RunProgram(binary, args, options);
}

namespace {

// korvanel-setup writes text as its system does: on Windows each line ends in CR LF, and the
// test trees under /tmp are named natively, as Z:\tmp\... (Wine's drive for /) or \tmp\...
// The expectations are written as on Linux.
Result AsWrittenOnLinux(Result result) {
  if (!kv::support::ProgramsForWindows()) return result;
  static const std::regex kTreePath(R"((?:[A-Za-z]:)?\\tmp\\[^"\s]*)");
  for (std::string* text : {&result.out, &result.err}) {
    *text = std::regex_replace(*text, std::regex("\r\n"), "\n");
    std::string asOnLinux;
    std::size_t done = 0;
    for (std::sregex_iterator it(text->begin(), text->end(), kTreePath), end; it != end; ++it) {
      std::string path = it->str().substr(it->str().find('\\'));
      std::replace(path.begin(), path.end(), '\\', '/');
      asOnLinux += text->substr(done, it->position() - done) + path;
      done = it->position() + it->length();
    }
    *text = asOnLinux + text->substr(done);
  }
  return result;
}

}  // namespace

Result RunSetup(const std::vector<std::string>& args, bool asNobody) {
  return AsWrittenOnLinux(RunProgram(KORVANEL_SETUP_BINARY, args, "", asNobody));
}

Result RunSetupIn(const std::string& cwd, const std::vector<std::string>& args) {
  return AsWrittenOnLinux(RunProgram(KORVANEL_SETUP_BINARY, args, cwd));
}

Result RunKorvanel(const std::vector<std::string>& args, const std::string& cwd) {
  return RunProgram(KORVANEL_BINARY, args, cwd);
}

std::string StoredPath(const std::string& linuxPath) {
  if (!kv::support::ProgramsForWindows()) return linuxPath;
  std::string path = kv::support::TreeDrive("C:") + linuxPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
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
