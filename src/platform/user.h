#pragma once
// The system's users, for korvanel-setup: files given to the board's user (init --owner), and
// the checks run as that user (check --as). POSIX has them; on Windows FindUser says why not.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace kv {

struct SystemUser {
  std::string name;
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;                // the user's own group
  std::vector<std::uint32_t> groups;    // every group the user is in
};

// The user of that name; nothing, with the reason in `why`, when there is none or this
// system has no such users.
std::optional<SystemUser> FindUser(const std::string& name, std::string* why);

// The name of the user this process runs as.
std::string CurrentUserName();

// Whether this process already runs as `user`.
bool IsCurrentUser(const SystemUser& user);

// Gives a file or directory (not a link's target: the link itself is never followed for a
// file of the run) to the user and the user's group.
DiskError GiveToUser(const std::string& hostPath, const SystemUser& user);

// Runs `work` in a child process that has become `user` (groups, group, then user, so it
// cannot come back) and returns the child's exit status; -1, with the reason in `why`, when
// the child could not be made or could not become the user. The caller must run one thread
// only: the child goes on with the caller's own code, not a new program. Standard output and
// error are flushed by the caller before.
int RunAsUser(const SystemUser& user, const std::function<int()>& work, std::string* why);

}  // namespace kv
