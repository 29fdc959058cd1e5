#pragma once
// The korvanel under test, and runs of it: the black-box, hardening and setup suites all
// start it through here.

#include <string>
#include <vector>

#include "program_run.h"
#include "scratch_tree.h"

namespace kv::support {

// This tree's korvanel, or the program the tree was pointed at (a Windows .exe).
const char* KorvanelBinary();
// Runs korvanel with argv[1..] = args, as `options` say.
RunResult RunKorvanel(const std::vector<std::string>& args, const RunOptions& options);
// Starts the same run without waiting; Finish collects it.
Started StartKorvanel(const std::vector<std::string>& args, const RunOptions& options);

// The tree every suite's board stands in: the program directory kv/ (passed as "kv"), and
// korvanel run from the tree's root unless `options` name another directory.
struct BoardTree {
  BoardTree() { tree.MakeDir("kv"); }
  RunResult RunArgs(const std::vector<std::string>& args) const { return RunArgs(args, runOptions); }
  RunResult RunArgs(const std::vector<std::string>& args, RunOptions options) const {
    if (options.cwd.empty()) options.cwd = tree.Root();
    return RunKorvanel(args, options);
  }

  ScratchTree tree;
  RunOptions runOptions;  // what a run of this tree is given when a test names nothing else
};

}  // namespace kv::support
