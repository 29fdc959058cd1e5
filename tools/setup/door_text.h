#pragma once
// The record texts korvanel-setup writes: the header slot and the door records.

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::setup {

// At most 9999 doors: the header count is two digit bytes, C = 100 * high + low.
inline constexpr std::uint64_t kMaxDoorCount = 9999;

// The whole 56-byte header slot of a new database: the count digit bytes, the words naming
// the file, and zero bytes to the end of the slot, so even a database without doors is one
// full slot long (Korvanel takes anything shorter for a missing database).
std::string HeaderSlot(std::uint64_t doorCount);

// The header text with its first two bytes replaced by the count's digit bytes.
std::string WithDoorCount(std::string_view headerText, std::uint64_t doorCount);

// A door that was never used: description, 22 blanks, popularity 0 and a stamp of zeros.
std::string NewDoorText(std::string_view description);

// The old record with a new description; a record that is not a full 54 bytes is rebuilt.
std::string Redescribed(std::string_view oldText, std::string_view description);

// "DELETED" over the start of the description, the rest of the record kept.
std::string MarkedDeleted(std::string_view oldText);

// The description kept, last user blank, popularity 0, stamp cleared.
std::string UsageCleared(std::string_view oldText);

}  // namespace kv::setup
