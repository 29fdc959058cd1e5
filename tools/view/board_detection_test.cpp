#include "view/board_detection.h"

#include <gtest/gtest.h>

#include <string>

namespace kv::view {
namespace {

struct DetectionCase {
  const char* name;
  std::string file;
  std::optional<BoardDialect> board;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.name; }

class BoardDetection : public testing::TestWithParam<DetectionCase> {};

TEST_P(BoardDetection, ReadsTheCreditLines) { EXPECT_EQ(DetectBoard(GetParam().file), GetParam().board); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BoardDetection,
    testing::Values(
        DetectionCase{"PcbFirstLine", "@CLS@@POFF@@X0CKorvanel v2.3\r\n@POFF@@X03Compiled\r\n", BoardDialect::kPcBoard},
        DetectionCase{"WildcatFirstLine", "@CLS@@NOPAUSE@@0C@Korvanel v2.3\r\n", BoardDialect::kWildcat},
        DetectionCase{"WithoutClearScreen", "@NOPAUSE@x", BoardDialect::kWildcat},
        DetectionCase{"LettersInEitherCase", "@cls@@Poff@x", BoardDialect::kPcBoard},
        DetectionCase{"CreditLineFurtherDown", "Our doors:\r\n\n@NOPAUSE@x\r\n@POFF@y", BoardDialect::kWildcat},
        DetectionCase{"OnlyAtTheStartOfALine", "Press @POFF@ and @NOPAUSE@\r\n", std::nullopt},
        DetectionCase{"TruncatedPrefix", "@CLS@@NOPAUS", std::nullopt},
        DetectionCase{"ColourMacrosAloneDoNotTell", "@X0BDoors\r\n@0B@Doors\r\n", std::nullopt},
        DetectionCase{"NoMacros", "Doors\r\n", std::nullopt},
        DetectionCase{"AfterEndOfFileMark", "Doors\r\n\x1a@POFF@x", std::nullopt},
        DetectionCase{"Empty", "", std::nullopt},
        // The other boards: their credit line, its light red included, tells them apart.
        // ANSI and WWIV share the credit line: only the ANSI menu ends with a SAUCE record.
        DetectionCase{"AnsiCreditLine",
                      "\x1B[2J\x1B[H\x1B[0;1;31;40mKorvanel v2.3 - x\r\n\x1a"
                      "SAUCE00" +
                          std::string(121, ' '),
                      BoardDialect::kAnsi},
        DetectionCase{"WwivCreditLineWithoutSauce", "\x1B[2J\x1B[H\x1B[0;1;31;40mKorvanel v2.3 - x\r\n",
                      BoardDialect::kWwiv},
        // Mystic and Synchronet turn the board's pausing off once, before the first credit line.
        DetectionCase{"MysticWithPauseOff", "|CL|PO|12|16Korvanel v2.3 - x\r\n", BoardDialect::kMystic},
        DetectionCase{"MysticCreditLine", "|CL|12|16Korvanel v2.3 - x\r\n", BoardDialect::kMystic},
        DetectionCase{"SynchronetNotPcboard", "@CLS@@POFF@\x01N\x01R\x01HKorvanel v2.3\r\n", BoardDialect::kSynchronet},
        DetectionCase{"PcbCreditLineBeforeASynchronetOne",
                      "@POFF@@X0CKorvanel v2.3\r\n@POFF@\x01N\x01R\x01HKorvanel v2.3\r\n", BoardDialect::kPcBoard},
        DetectionCase{"AnsiColourAloneDoesNotTell", "\x1B[0;1;31;40mDoors\r\n", std::nullopt},
        DetectionCase{"SauceRecordAtTheEnd",
                      "Doors\r\n\x1a"
                      "SAUCE00" +
                          std::string(121, ' '),
                      BoardDialect::kAnsi}),
    [](const testing::TestParamInfo<DetectionCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kv::view
