#include "doordb/door_record.h"

#include <gtest/gtest.h>

#include "doordb/database_format.h"
#include "errors/failure.h"

namespace kv {
namespace {

std::string Door(std::string stampAndCount) {
  std::string text = std::string(25, 'D') + std::string(22, 'U');
  return text + stampAndCount;
}

TEST(DigitBytes, DigitTextJoinsTwoOrThreeDigitsAByte) {
  EXPECT_EQ(DigitText(std::string("\x00\x07\x2A\x64\xFF", 5), {0, 5}), "00074210" "0255");
  EXPECT_EQ(DigitText(std::string("\x09\x05", 2), {0, 2}), "0905");
  EXPECT_EQ(DigitTextValue("000124"), 124u);
  EXPECT_EQ(DigitTextValue(""), 0u);
}

TEST(DigitBytes, DigitTextPastTheEndIsCode5) {
  try {
    DigitText("A", {0, 2});
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, 5);
  }
  EXPECT_EQ(ReadDoorCount(std::string("\x01\x02", 2)), 102u);
}

TEST(DoorRecord, Decodes) {
  struct Case {
    std::string tail;  // popularity, hour, minute, month, day
    const char *popularity, *time, *date;
  };
  const Case cases[] = {
      {std::string("\0\0\0\0\0\0\0", 7), "0", "00:00", "00-00"},
      {std::string("\0\x01\x18\x09\x05\x0C\x03", 7), "124", "09:05", "12-03"},
      {std::string("\x63\x63\x63\x17\x3B\x0C\x1F", 7), "999999", "23:59", "12-31"},
      // Bytes of 100 and more give three digits: the stamp keeps the first and last two.
      {std::string("\0\0\x64\x64\x05\xFF\x01", 7), "100", "10:05", "25-01"},
  };
  for (const Case& c : cases) {
    DoorRecord record;
    DecodeDoorRecord(Door(c.tail), record);
    EXPECT_EQ(record.description, std::string(25, 'D'));
    EXPECT_EQ(record.lastUser, std::string(22, 'U'));
    EXPECT_EQ(record.popularityText, c.popularity);
    EXPECT_EQ(record.accessTime, c.time);
    EXPECT_EQ(record.accessDate, c.date);
  }
}

TEST(DoorRecord, DeletionMarkerIsExact) {
  EXPECT_TRUE(IsDeleted("DELETED"));
  EXPECT_TRUE(IsDeleted("DELETED door with a long description text"));
  EXPECT_FALSE(IsDeleted("Deleted"));
  EXPECT_FALSE(IsDeleted(" DELETED"));
  EXPECT_FALSE(IsDeleted("DELETE"));
}

TEST(Popularity, EncodesSixDigitsInThreeBytes) {
  using Bytes = std::array<unsigned char, 3>;
  EXPECT_EQ(EncodePopularity(1), (Bytes{0, 0, 1}));
  EXPECT_EQ(EncodePopularity(124), (Bytes{0, 1, 24}));
  EXPECT_EQ(EncodePopularity(200), (Bytes{0, 2, 0}));
  EXPECT_EQ(EncodePopularity(999999), (Bytes{99, 99, 99}));
  try {
    EncodePopularity(1000000);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, 5);
  }
}

}  // namespace
}  // namespace kv
