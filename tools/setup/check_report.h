#pragma once
// What check found in one file: each problem as a sentence, and a one-line summary.

#include <string>
#include <vector>

namespace kv::setup {

struct CheckReport {
  std::string path;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;  // what may be meant, but is worth a look
  std::string facts;  // "20 doors (2 deleted)", said when there are no problems

  // "<path>: <facts>, no problems" or "<path>: 3 problems", and ", 1 warning" after either.
  std::string Summary() const;
};

}  // namespace kv::setup
