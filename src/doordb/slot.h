#pragma once
// A slot of KORVANEL.DAT read and written through the channels.

#include <cstdint>
#include <string>
#include <string_view>

#include "doordb/database_format.h"
#include "files/channels.h"

namespace kv {

// The record text of a slot of the file open on `channel`; bytes past the end of the
// file read as zeros. Code 59 for a length word above 54.
void ReadSlot(Channels& files, int channel, std::int64_t slotNumber, std::string& text);
std::string ReadSlot(Channels& files, int channel, std::int64_t slotNumber);

// Stores `text` as the slot's record text: the length word and the text, nothing else.
// Code 59 for a text above 54 bytes.
void WriteSlot(Channels& files, int channel, std::int64_t slotNumber, std::string_view text);

}  // namespace kv
