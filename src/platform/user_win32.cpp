#include "platform/user.h"

namespace kv {

// Windows gives files to users and runs programs as them through its own accounts and
// runas, which korvanel-setup does not stand in for.
std::optional<SystemUser> FindUser(const std::string&, std::string* why) {
  *why = "Windows has no such option: run korvanel-setup as the board's user instead (runas /user:NAME)";
  return std::nullopt;
}

std::string CurrentUserName() { return "this user"; }

bool IsCurrentUser(const SystemUser&) { return true; }

DiskError MakeDirectoryFor(const std::string&, const SystemUser&, bool* made) {
  *made = false;
  return DiskError::kOther;
}

bool BecomeUser(const SystemUser&, std::string* why) {
  *why = "Windows programs cannot become another user";
  return false;
}

bool RunsAsRoot() { return false; }

// Windows has no user that acts with every user's rights: a program holds only the rights of
// the account it runs as, so there is nothing to give up.
bool ActAsBoardOwner(const std::string&, BoardPath, std::string*) { return true; }

int RunAsUser(const SystemUser&, const std::function<int()>& work, std::string*) { return work(); }

}  // namespace kv
