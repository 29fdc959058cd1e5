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

DiskError GiveToUser(const std::string&, const SystemUser&) { return DiskError::kOther; }

int RunAsUser(const SystemUser&, const std::function<int()>& work, std::string*) { return work(); }

}  // namespace kv
