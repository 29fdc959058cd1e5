#include "expect_bytes.h"

#include <algorithm>

namespace kv::support {

::testing::AssertionResult SameBytes(const char* expectedExpr, const char* actualExpr, const Bytes& expected,
                                     const Bytes& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  std::size_t from = at > 60 ? at - 60 : 0;
  auto window = [&](const Bytes& b) {
    if (from >= b.size()) return std::string("<end>");
    return Escaped(std::string_view(b).substr(from, std::min<std::size_t>(b.size() - from, 140)));
  };
  return ::testing::AssertionFailure() << actualExpr << " differs from " << expectedExpr << " at byte " << at
                                       << " (expected " << expected.size() << " bytes, got " << actual.size() << ")\n"
                                       << "  expected from byte " << from << ": \"" << window(expected) << "\"\n"
                                       << "  actual   from byte " << from << ": \"" << window(actual) << "\"";
}

}  // namespace kv::support
