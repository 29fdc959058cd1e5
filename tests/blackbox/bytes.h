// Byte-string helpers and a comparison that points at the first differing byte.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "harness.h"

namespace bb {

// n box characters (code page 437 0xC4).
Bytes Rule(std::size_t n);
// The bytes of a little-endian 16-bit word.
Bytes Word(unsigned value);
// n copies of one byte.
Bytes Fill(std::size_t n, char byte);
// `text` padded on the right with blanks (or cut) to exactly n bytes.
Bytes Padded(std::string_view text, std::size_t n);
// Printable form: ASCII as is, everything else as \xHH (and \r, \n).
std::string Escaped(std::string_view bytes);

// For EXPECT_PRED_FORMAT2: equal bytes, or a message naming the first difference.
::testing::AssertionResult SameBytes(const char* expectedExpr, const char* actualExpr,
                                     const Bytes& expected, const Bytes& actual);

}  // namespace bb

#define EXPECT_BYTES(expected, actual) EXPECT_PRED_FORMAT2(::bb::SameBytes, expected, actual)
