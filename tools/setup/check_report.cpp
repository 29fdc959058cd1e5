#include "check_report.h"

namespace kv::setup {

std::string CheckReport::Summary() const {
  std::string summary = path + ": ";
  if (problems.empty()) {
    summary += (facts.empty() ? "" : facts + ", ") + "no problems";
  } else {
    summary += std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems");
  }
  if (!warnings.empty()) {
    summary += ", " + std::to_string(warnings.size()) + (warnings.size() == 1 ? " warning" : " warnings");
  }
  return summary;
}

}  // namespace kv::setup
