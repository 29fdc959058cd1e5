#include "doordb/database_format.h"

#include <gtest/gtest.h>

#include "errors/failure.h"

namespace kv {
namespace {

TEST(DigitBytes, DigitTextJoinsTwoOrThreeDigitsAByte) {
  EXPECT_EQ(DigitText(std::string("\x00\x07\x2A\x64\xFF", 5), {0, 5}),
            "00074210"
            "0255");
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

TEST(DeletionMarker, IsExact) {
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

TEST(DoorCount, WrittenCountReadsBack) {
  for (std::uint64_t count : std::initializer_list<std::uint64_t>{0, 1, 99, 100, 102, kMaxDoorCount}) {
    const std::string header = WithDoorCount(std::string(30, 'H'), count);
    EXPECT_EQ(header.substr(2), std::string(28, 'H'));
    EXPECT_TRUE(HasDigitDoorCount(header)) << count;
    EXPECT_EQ(ReadDoorCount(header), count);
    const std::string slot = NewHeaderSlot(count);
    ASSERT_EQ(slot.size(), kSlotBytes);
    const std::size_t length = LengthWordOf(slot.data());
    ASSERT_LE(length, kMaxRecordText);
    EXPECT_EQ(ReadDoorCount(slot.substr(kLengthWordBytes, length)), count);
  }
}

TEST(DoorCount, OnlyTwoDigitBytesAreADigitCount) {
  const std::string headers[] = {"", "\x01", std::string("\x64\x00", 2), std::string("\x00\x64", 2), "\xFF\xFF"};
  for (const std::string& header : headers) EXPECT_FALSE(HasDigitDoorCount(header)) << header.size();
  EXPECT_EQ(ReadDoorCount(std::string("\x00\x64", 2)), 100u);  // "00" "100": the run reads it all the same
}

TEST(NeverUsed, IsAFullRecordWithAZeroStamp) {
  const std::string text = NeverUsedDoorText(std::string(25, 'D'));
  EXPECT_EQ(text, std::string(25, 'D') + std::string(22, ' ') + std::string(7, '\0'));
  EXPECT_TRUE(IsNeverUsed(text));
  for (std::size_t at = kStampField.at; at < kDoorRecordText; ++at) {
    std::string used = text;
    used[at] = 1;
    EXPECT_FALSE(IsNeverUsed(used)) << at;
  }
  EXPECT_FALSE(IsNeverUsed(text.substr(0, kDoorRecordText - 1)));
  EXPECT_EQ(MarkedDeleted(text), "DELETED" + text.substr(7));
  EXPECT_TRUE(IsDeleted(MarkedDeleted(text)));
}

}  // namespace
}  // namespace kv
