#include "platform/user.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/disk_posix.h"
#include "platform/dos_path.h"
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

// The groups /etc/group lists `user` in, beside the user's own.
void AddMemberGroups(SystemUser& user) {
  for (const std::vector<std::string>& group : Entries("/etc/group")) {
    if (group.size() < 4) continue;
    const std::optional<std::uint32_t> id = Number(group[2]);
    const std::string members = "," + group[3] + ",";
    if (id && *id != user.gid && members.find("," + user.name + ",") != std::string::npos) {
      user.groups.push_back(*id);
    }
  }
}

// The user of a file's owner: from /etc/passwd, or, for a number it does not know, that
// number with the file's group and no other.
SystemUser UserOfId(std::uint32_t uid, std::uint32_t fileGroup) {
  const std::string text = std::to_string(uid);
  for (const std::vector<std::string>& entry : Entries("/etc/passwd")) {
    if (entry.size() < 4 || entry[2] != text) continue;
    if (const std::optional<std::uint32_t> gid = Number(entry[3])) {
      SystemUser user{entry[0], uid, *gid, {*gid}};
      AddMemberGroups(user);
      return user;
    }
  }
  return SystemUser{"uid " + text, uid, fileGroup, {fileGroup}};
}

std::string Errno() { return std::strerror(errno); }

}  // namespace

std::optional<SystemUser> FindUser(const std::string& name, std::string* why) {
  for (const std::vector<std::string>& entry : Entries("/etc/passwd")) {
    if (entry.size() < 4 || entry[0] != name) continue;
    const std::optional<std::uint32_t> uid = Number(entry[2]), gid = Number(entry[3]);
    if (!uid || !gid) break;
    SystemUser user{name, *uid, *gid, {*gid}};
    AddMemberGroups(user);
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

DiskError MakeDirectoryFor(const std::string& hostPath, const SystemUser& user, bool* made) {
  *made = false;
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= hostPath.size();) {
    std::size_t end = hostPath.find('/', start);
    if (end == std::string::npos) end = hostPath.size();
    if (end > start) parts.push_back(hostPath.substr(start, end - start));
    start = end + 1;
  }
  int directory = ::open(!hostPath.empty() && hostPath[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return ErrorOfErrno(errno);
  DiskError error = DiskError::kNone;
  for (std::size_t i = 0; i < parts.size() && error == DiskError::kNone; ++i) {
    const char* part = parts[i].c_str();
    const bool last = i + 1 == parts.size();
    bool madeHere = false;
    int next = ::openat(directory, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT) {
      madeHere = ::mkdirat(directory, part, 0777) == 0;
      if (!madeHere && errno != EEXIST) {
        error = ErrorOfErrno(errno);
        break;
      }
      next = ::openat(directory, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0 && (errno == ELOOP || errno == ENOTDIR)) {
      // A link on the way is followed only when root made it; the directory itself never is.
      struct stat link;
      const bool isLink = ::fstatat(directory, part, &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
      if (isLink && !last && link.st_uid == 0) {
        next = ::openat(directory, part, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      } else {
        errno = isLink ? ELOOP : ENOTDIR;
      }
    }
    if (next < 0) {
      error = errno == ELOOP ? DiskError::kAccessDenied : ErrorOfErrno(errno);
      break;
    }
    struct stat facts;
    if (last && madeHere && ::fstat(next, &facts) == 0 && facts.st_uid == ::geteuid()) {
      if (::fchown(next, user.uid, user.gid) != 0) {
        error = ErrorOfErrno(errno);
      } else {
        *made = true;
      }
    }
    ::close(directory);
    directory = next;
  }
  ::close(directory);
  return error;
}

bool BecomeUser(const SystemUser& user, std::string* why) {
  const std::vector<gid_t> groups(user.groups.begin(), user.groups.end());
  if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) {
    *why = "cannot become user " + user.name + ": " + Errno();
    return false;
  }
  ForgetProcessUser();
  return true;
}

bool RunsAsRoot() { return ::geteuid() == 0; }

bool ActAsBoardOwner(const std::string& hostPath, BoardPath what, std::string* why) {
  if (!RunsAsRoot()) return true;
  const std::string path = hostPath.empty() ? "." : hostPath;
  std::vector<std::string> looked = {path};
  if (what == BoardPath::kFile) looked.push_back(ParentOf(path).empty() ? "." : ParentOf(path));
  for (const std::string& name : looked) {
    struct stat facts;
    if (::lstat(name.c_str(), &facts) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) continue;  // nothing there to be led by
      *why = name + ": cannot be examined (" + Errno() + "), so root does not act on it";
      return false;
    }
    if (what == BoardPath::kProgramDirectory && S_ISLNK(facts.st_mode)) {
      *why = name +
             ": is a symbolic link, which root does not follow into a board: name the directory it "
             "leads to, or run the program as the board's user (su -s /bin/sh USER)";
      return false;
    }
    if (facts.st_uid == 0) continue;
    if (!BecomeUser(UserOfId(facts.st_uid, facts.st_gid), why)) {
      *why = name + ": belongs to another user, and root " + *why;
      return false;
    }
    return true;
  }
  return true;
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
