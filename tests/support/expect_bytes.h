#pragma once
// A comparison of byte strings that points at the first differing byte.

#include <gtest/gtest.h>

#include "bytes.h"

namespace kv::support {

// For EXPECT_PRED_FORMAT2: equal bytes, or a message naming the first difference.
::testing::AssertionResult SameBytes(const char* expectedExpr, const char* actualExpr, const Bytes& expected,
                                     const Bytes& actual);

}  // namespace kv::support

#define EXPECT_BYTES(expected, actual) EXPECT_PRED_FORMAT2(::kv::support::SameBytes, expected, actual)
