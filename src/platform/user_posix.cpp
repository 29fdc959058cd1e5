#include "platform/user.h"

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/disk_posix.h"
#include "platform/file_system.h"

namespace kv {

namespace {

// The release programs are static, where the C library's user lookup would need the shared
// libraries of its own version at run time: the files are read directly instead.
std::vector<std::vector<std::string>> Entries(const char* path) {
  std::vector<std::vector<std::string>> entries;
  std::string text;
  if (ReadWholeFile(RealDisk(), path, &text) != DiskError::kNone) return entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
      const std::size_t colon = line.find(':', from);
      fields.push_back(line.substr(from, colon - from));
      if (colon == std::string::npos) break;
      from = colon + 1;
    }
    entries.push_back(std::move(fields));
  }
  return entries;
}

std::optional<std::uint32_t> Number(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::stoul(text));
}

}  // namespace

std::optional<SystemUser> FindUser(const std::string& name, std::string* why) {
  for (const std::vector<std::string>& entry : Entries("/etc/passwd")) {
    if (entry.size() < 4 || entry[0] != name) continue;
    const std::optional<std::uint32_t> uid = Number(entry[2]), gid = Number(entry[3]);
    if (!uid || !gid) break;
    SystemUser user{name, *uid, *gid, {*gid}};
    for (const std::vector<std::string>& group : Entries("/etc/group")) {
      if (group.size() < 4) continue;
      const std::optional<std::uint32_t> id = Number(group[2]);
      const std::string members = "," + group[3] + ",";
      if (id && *id != *gid && members.find("," + name + ",") != std::string::npos) user.groups.push_back(*id);
    }
    return user;
  }
  *why = "no such user in /etc/passwd";
  return std::nullopt;
}

std::string CurrentUserName() {
  const std::string uid = std::to_string(::geteuid());
  for (const std::vector<std::string>& entry : Entries("/etc/passwd")) {
    if (entry.size() >= 3 && entry[2] == uid) return entry[0];
  }
  return "uid " + uid;
}

bool IsCurrentUser(const SystemUser& user) { return ::geteuid() == user.uid && ::getegid() == user.gid; }

DiskError GiveToUser(const std::string& hostPath, const SystemUser& user) {
  if (::lchown(hostPath.c_str(), user.uid, user.gid) == 0) return DiskError::kNone;
  switch (errno) {
    case ENOENT: return DiskError::kNotFound;
    case EPERM:
    case EACCES: return DiskError::kAccessDenied;
    case EROFS: return DiskError::kWriteProtected;
    default: return DiskError::kOther;
  }
}

int RunAsUser(const SystemUser& user, const std::function<int()>& work, std::string* why) {
  // Everything the child needs is ready before the fork.
  const std::vector<gid_t> groups(user.groups.begin(), user.groups.end());
  const pid_t child = ::fork();
  if (child < 0) {
    *why = std::string("cannot start the check: ") + std::strerror(errno);
    return -1;
  }
  if (child == 0) {
    constexpr int kCannotBecome = 125;
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) {
      ::_exit(kCannotBecome);
    }
    ForgetProcessUser();
    ::_exit(work());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      *why = std::string("lost the check: ") + std::strerror(errno);
      return -1;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 125) {
    *why = "cannot become user " + user.name + " (only root can act as another user)";
    return -1;
  }
  if (!WIFEXITED(status)) {
    *why = "the check as " + user.name + " ended by signal " + std::to_string(WTERMSIG(status));
    return -1;
  }
  return WEXITSTATUS(status);
}

}  // namespace kv
