#pragma once
// Runs the real korvanel-setup and korvanel binaries on temporary directory trees, through
// the shared test support.

#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/scratch_tree.h"

namespace kvtest {

using Result = kv::support::RunResult;
using TempDir = kv::support::ScratchTree;

using kv::support::FileExists;
using kv::support::ReadFile;
using kv::support::SetLastChange;
using kv::support::WriteFile;

// The binary with its arguments, standard input from /dev/null, TZ=UTC, in `cwd` when
// given; as user nobody when `asNobody` (root ignores file permissions).
Result RunProgram(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd = "",
                  bool asNobody = false);
Result RunSetup(const std::vector<std::string>& args, bool asNobody = false);
Result RunSetupIn(const std::string& cwd, const std::vector<std::string>& args);
Result RunKorvanel(const std::vector<std::string>& args, const std::string& cwd);

// An absolute path of a test tree as korvanel-setup stores it: as it is on Linux, on Windows
// with Wine's drive and backslashes.
std::string StoredPath(const std::string& linuxPath);

// Whether the tests can drop to another user for permission tests; the reason when not.
bool CanRunAsNobody(std::string* why);

}  // namespace kvtest
