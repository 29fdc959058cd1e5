#include "doordb/door_record.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

std::string Door(std::string stampAndCount) {
  std::string text = std::string(25, 'D') + std::string(22, 'U');
  return text + stampAndCount;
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

}  // namespace
}  // namespace kv
