#pragma once
// One use of one door: the caller becomes its last user, the popularity grows by one and
// the access stamp is set, in the door's own slot of KORVANEL.DAT.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/channels.h"
#include "platform/clock.h"

namespace kv {

struct UsageUpdate {
  std::int64_t slotNumber = 0;
  std::string newText;  // 54 bytes
};

// Opens programDirectory + "\KORVANEL.DAT" on the record channel and composes the used
// door's new record, leaving the database open. A database missing or shorter than one
// slot gives nullopt: the setup end (a missing one is not made).
std::optional<UsageUpdate> ComposeUsageUpdate(Channels& files, Clock& clock, std::string_view programDirectory,
                                              float doorNumber, std::string_view callerName);

// Writes the new record back to its slot, syncs it to the medium and closes the database.
void WriteUsageUpdate(Channels& files, const UsageUpdate& update);

}  // namespace kv
