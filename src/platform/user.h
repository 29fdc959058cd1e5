#pragma once
// The system's users: the rule every program keeps when root runs it on a board, the board
// directory init --owner makes for the board's user, and the checks run as that user (check
// --as). POSIX has them; on Windows FindUser says why not.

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
  std::uint32_t gid = 0;              // the user's own group
  std::vector<std::uint32_t> groups;  // every group the user is in
};

// The user of that name; nothing, with the reason in `why`, when there is none or this
// system has no such users.
std::optional<SystemUser> FindUser(const std::string& name, std::string* why);

// The name of the user this process runs as.
std::string CurrentUserName();

// Whether this process already runs as `user`.
bool IsCurrentUser(const SystemUser& user);

// Makes the directory, and its missing parents, for `user`: each component is reached without
// following a link that is not root's own, and only the directory itself, when this call made
// it, is given to the user and the user's group (by its open descriptor, so nothing swapped in
// meanwhile is given away). `made` says whether it was made.
DiskError MakeDirectoryFor(const std::string& hostPath, const SystemUser& user, bool* made);

// Becomes `user` for good: groups, group, then user. False, with the reason in `why`, when the
// process cannot.
bool BecomeUser(const SystemUser& user, std::string* why);

// Whether the process runs with every user's rights (root), which the rule below is about.
bool RunsAsRoot();

// The rule of every program that root may run on a board: when the process runs as root and
// the board's files belong to another user, the whole job is done as that user, so nothing the
// board's user can plant (a link, a menu path, a directory swapped mid-run) leads root outside
// the board. Called before any file of the board is opened. The owner is that of the program
// directory (kProgramDirectory; a directory that is itself a symbolic link is refused, not
// followed), or of a file and else of its directory (kFile: korvanel-view's menu). Nothing
// changes when the process is not root, or the path is root's or not there. False, with the
// reason in `why` (starting with the path), when the program must stop instead.
enum class BoardPath { kProgramDirectory, kFile };
bool ActAsBoardOwner(const std::string& hostPath, BoardPath what, std::string* why);

// Runs `work` in a child process that has become `user` (groups, group, then user, so it
// cannot come back) and returns the child's exit status; -1, with the reason in `why`, when
// the child could not be made or could not become the user. The caller must run one thread
// only: the child goes on with the caller's own code, not a new program. Standard output and
// error are flushed by the caller before.
int RunAsUser(const SystemUser& user, const std::function<int()>& work, std::string* why);

}  // namespace kv
