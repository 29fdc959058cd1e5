#include "problem.h"

#include <gtest/gtest.h>

namespace kv::support {

void ReportProblem(const std::string& what) { ADD_FAILURE() << what; }

}  // namespace kv::support
