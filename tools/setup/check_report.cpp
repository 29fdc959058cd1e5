#include "check_report.h"

namespace kv::setup {

std::string CheckReport::Summary() const {
  if (problems.empty()) return path + ": " + (facts.empty() ? "" : facts + ", ") + "no problems";
  return path + ": " + std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems");
}

}  // namespace kv::setup
