#include "problem.h"

#include <cstdio>
#include <cstdlib>

namespace kv::support {

void ReportProblem(const std::string& what) {
  std::fprintf(stderr, "test support: %s\n", what.c_str());
  std::abort();
}

}  // namespace kv::support
