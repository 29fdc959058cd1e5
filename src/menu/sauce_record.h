#pragma once
// The SAUCE record that ends an ANSI menu: ANSI viewers and the boards' own .ans display
// take the file's width and line count from it, and stop showing at its 0x1A.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace kv {

inline constexpr std::size_t kSauceRecordBytes = 128;

// 0x1A, then the 128-byte record: title "Doors", a character file of ANSI codes, 80 columns,
// `lines` lines, `fileSize` bytes before the 0x1A, dated `date` (CCYYMMDD); with
// `iceColours` its flags say that blink stands for a bright background.
std::string SauceRecord(std::uint64_t fileSize, std::uint64_t lines, const ClockReading& date, bool iceColours);

}  // namespace kv
