#pragma once
// How a support helper reports a fixture it could not make (a file it could not write, a
// program it could not start): a test failure under GoogleTest, an abort in a fuzz target,
// which libFuzzer records as a crash. The library is built with one of the two.

#include <string>

namespace kv::support {

void ReportProblem(const std::string& what);

}  // namespace kv::support
