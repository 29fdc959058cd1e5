#include "harness.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "support/korvanel_run.h"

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
std::string AsOnLinux(const std::string& text) {
  std::string onLinux;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) continue;  // the LF follows
    const bool drive = i + 2 < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) && text[i + 1] == ':' &&
                       text.compare(i + 2, 5, "\\tmp\\") == 0;
    if (drive || text.compare(i, 5, "\\tmp\\") == 0) {
      // The path runs to the next quote, blank or line end.
      std::size_t end = i + (drive ? 2 : 0);
      for (; end < text.size() && text[end] != '"' && !std::isspace(static_cast<unsigned char>(text[end])); ++end) {
        onLinux += text[end] == '\\' ? '/' : text[end];
      }
      i = end - 1;
      continue;
    }
    onLinux += text[i];
  }
  return onLinux;
}

Result AsWrittenOnLinux(Result result) {
  if (!kv::support::ProgramsForWindows()) return result;
  result.out = AsOnLinux(result.out);
  result.err = AsOnLinux(result.err);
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
  return RunProgram(kv::support::KorvanelBinary(), args, cwd);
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
