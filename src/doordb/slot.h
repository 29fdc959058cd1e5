#pragma once
// KORVANEL.DAT is a run of 56-byte slots numbered from 1: a little-endian length word,
// then a record text of 0 to 54 bytes. The rest of a slot is never written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/channels.h"

namespace kv {

inline constexpr std::size_t kSlotBytes = 56;
inline constexpr std::size_t kMaxRecordText = kSlotBytes - 2;

// The byte offset of a slot; code 63 for a slot below 1 or an offset past 32 bits.
std::uint64_t SlotOffset(std::int64_t slotNumber);

// The record text of a slot of the file open on `channel`; bytes past the end of the
// file read as zeros. Code 59 for a length word above 54.
void ReadSlot(Channels& files, int channel, std::int64_t slotNumber, std::string& text);
std::string ReadSlot(Channels& files, int channel, std::int64_t slotNumber);

// Stores `text` as the slot's record text: the length word and the text, nothing else.
// Code 59 for a text above 54 bytes.
void WriteSlot(Channels& files, int channel, std::int64_t slotNumber, std::string_view text);

}  // namespace kv
