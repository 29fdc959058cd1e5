#pragma once
// The commands of korvanel-setup; each returns the exit status, or throws SetupError.

#include "command_line.h"

namespace kv::setup {

int RunInit(const Arguments& args);
int RunAdd(const Arguments& args);
int RunDescribe(const Arguments& args);
int RunDelete(const Arguments& args);
int RunUndelete(const Arguments& args);
int RunReset(const Arguments& args);
int RunImport(const Arguments& args);
int RunMenu(const Arguments& args);
int RunList(const Arguments& args);
int RunCheck(const Arguments& args);

}  // namespace kv::setup
