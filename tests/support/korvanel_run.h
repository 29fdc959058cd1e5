#pragma once
// The korvanel under test, and runs of it: the black-box, hardening and setup suites all
// start it through here.

#include <string>
#include <vector>

#include "program_run.h"

namespace kv::support {

// This tree's korvanel, or the program the tree was pointed at (a Windows .exe).
const char* KorvanelBinary();
// Runs korvanel with argv[1..] = args, as `options` say.
RunResult RunKorvanel(const std::vector<std::string>& args, const RunOptions& options);
// Starts the same run without waiting; Finish collects it.
Started StartKorvanel(const std::vector<std::string>& args, const RunOptions& options);

}  // namespace kv::support
