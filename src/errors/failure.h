#pragma once
// The one failure mechanism: a failing operation throws Failure with its error code,
// and only the run's top level catches it, to enter the failure route.

#include <string_view>

namespace kv {

struct Failure {
  int code;
  // What the failing step knows of the cause, for the message of a code without a text of
  // its own; a text that lives as long as the program.
  std::string_view cause = {};
};

[[noreturn]] inline void Fail(int code) { throw Failure{code}; }

}  // namespace kv
