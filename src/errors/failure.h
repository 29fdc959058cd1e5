#pragma once
// The one failure mechanism: a failing operation throws Failure with its error code,
// and only the run's top level catches it, to enter the failure route.

namespace kv {

struct Failure {
  int code;
};

[[noreturn]] inline void Fail(int code) { throw Failure{code}; }

}  // namespace kv
