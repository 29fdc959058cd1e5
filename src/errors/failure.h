#pragma once
// The one failure mechanism: a failing operation throws Failure with its error code,
// and only the run's top level catches it, to enter the failure route.

#include <string>

namespace kv {

struct Failure {
  int code;
  // What the failing step knows of the cause and the fix, said after the code's text and the
  // file; empty when it knows nothing more than the code.
  std::string cause = {};
};

[[noreturn]] inline void Fail(int code) { throw Failure{code}; }

}  // namespace kv
