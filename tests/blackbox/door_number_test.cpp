// The door-number text read as a number and turned into a slot: which slot changes, or
// code 63 with the database unchanged.
#include <gtest/gtest.h>

#include "board.h"

namespace bb {
namespace {

constexpr unsigned kDoors = 14;

Door NumberedDoor(unsigned n) {
  return Door{"DOOR NUMBER " + std::to_string(n), "NOBODY YET", n * 3, static_cast<int>(n), 30, 6, static_cast<int>(n)};
}

Bytes FourteenDoors() {
  std::vector<Door> doors;
  for (unsigned n = 1; n <= kDoors; ++n) doors.push_back(NumberedDoor(n));
  return Database(kDoors + 1, doors, '\xEE');
}

struct NumberCase {
  const char* name;
  std::string text;
  unsigned door;                // 0: refused with code 63
  const char* refusedAs = "0";  // the door the refusal names
};

class DoorNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DoorNumber, SelectsTheSlot) {
  REQUIRE_FAKETIME();
  Board board(Dialect::Wildcat);
  board.WriteConfig(Config::For(Dialect::Wildcat));
  board.WriteCaller("JOHN SMITH");
  const Bytes before = FourteenDoors();
  board.WriteDatabase(before);
  RunResult run = board.Run(GetParam().text);
  EXPECT_EQ(run.status, 0) << run.err;

  if (GetParam().door == 0) {
    PlainScreen screen;
    screen.Raw(Banner() + kReadingLine + kCalculatingLine);
    const Bytes message = "Bad record number (KV\\KORVANEL.DAT: no door " + std::string(GetParam().refusedAs) +
                          ": the doors are 1 to 14)";
    EXPECT_BYTES(WithErrorLine(screen, message), run.out);
    EXPECT_BYTES(LogRecord(63, message), board.Log());
    EXPECT_BYTES(before, board.Database());
    return;
  }
  Door used = NumberedDoor(GetParam().door);
  used.lastUser = "JOHN SMITH";
  used.popularity += 1;
  used.hour = 14, used.minute = 5, used.month = 3, used.day = 14;
  EXPECT_BYTES(WithSlot(before, GetParam().door + 1, DoorText(used)), board.Database());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DoorNumber,
    ::testing::Values(NumberCase{"Plain", "7", 7}, NumberCase{"LeadingZero", "07", 7}, NumberCase{"PlusSign", "+7", 7},
                      NumberCase{"TrailingLetter", "7X", 7}, NumberCase{"TrailingMinus", "7-3", 7},
                      // slot = door + 1, halfway going to the even neighbour
                      NumberCase{"HalfToEvenUp", "2.5", 3}, NumberCase{"HalfToEvenDown", "1.5", 1},
                      NumberCase{"HalfOfDoorOne", "0.5", 1}, NumberCase{"JustBelowHalf", "3.49", 3},
                      NumberCase{"JustAboveHalf", "3.51", 4}, NumberCase{"Exponent", "1E1", 10},
                      NumberCase{"LowerCaseDExponent", "1d1", 10}, NumberCase{"FractionExponent", ".5E1", 5},
                      NumberCase{"TabInsideIsSkipped", "1\t2", 12}, NumberCase{"LetterOnly", "A", 0},
                      NumberCase{"Zero", "0", 0}, NumberCase{"MinusOne", "-1", 0, "-1"},
                      NumberCase{"MinusHalf", "-0.5", 0, "-1"}, NumberCase{"LetterBeforeDigits", "X7", 0}),
    [](const ::testing::TestParamInfo<NumberCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace bb
