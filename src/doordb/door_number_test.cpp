#include "doordb/door_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace kv {
namespace {

TEST(DoorNumber, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {
      {"7", 7},     {"07", 7},     {"+7", 7},       {"7X", 7},       {"-1", -1},      {"A", 0},
      {"", 0},      {"2.5", 2.5f}, {".5", 0.5f},    {"1 2", 12},     {" \t7\r\n", 7}, {"1E2", 100},
      {"1D2", 100}, {"1E", 1},     {"1E+", 1},      {"1.5.3", 1.5f}, {"--5", 0},      {"+", 0},
      {".", 0},     {"E5", 0},     {"12E-1", 1.2f}, {"3 . 5", 3.5f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(DoorNumberFromText(c.text), c.value) << c.text;
}

TEST(DoorNumber, IsSinglePrecision) {
  EXPECT_EQ(DoorNumberFromText("16777217"), 16777216.0f);
  EXPECT_EQ(DoorNumberFromText("1E99"), std::numeric_limits<float>::infinity());
}

TEST(DoorNumber, SlotRoundsHalfToEven) {
  EXPECT_EQ(SlotNumberOf(7), 8);
  EXPECT_EQ(SlotNumberOf(2.5f), 4);  // 3.5 goes to 4
  EXPECT_EQ(SlotNumberOf(1.5f), 2);  // 2.5 goes to 2
  EXPECT_EQ(SlotNumberOf(0), 1);
  EXPECT_EQ(SlotNumberOf(-0.5f), 0);  // 0.5 goes to 0
  EXPECT_EQ(SlotNumberOf(-0.4f), 1);
  EXPECT_LE(SlotNumberOf(-1e30f), 0);
  EXPECT_GT(SlotNumberOf(1e30f), 0xFFFFFFFFll);
  EXPECT_GT(SlotNumberOf(std::numeric_limits<float>::infinity()), 0xFFFFFFFFll);
}

}  // namespace
}  // namespace kv
