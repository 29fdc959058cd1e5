#include "doordb/usage_update.h"

#include "doordb/database_format.h"
#include "doordb/door_number.h"
#include "doordb/slot.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "files/run_files.h"

namespace kv {
namespace {

// Why the run cannot use this door: past the last one, or its record cut short. The header
// is read only now, on the way into the failure route.
std::string NoSuchDoorCause(Channels& files, std::int64_t slotNumber) {
  const std::int64_t door = slotNumber - kHeaderSlot;
  std::uint64_t count = 0;
  try {
    count = ReadDoorCount(ReadSlot(files, kRecordChannel, kHeaderSlot));
  } catch (const Failure&) {
    return "door " + std::to_string(door) + " cannot be read: korvanel-setup check names the fault";
  }
  if (door >= 1 && static_cast<std::uint64_t>(door) < count) {
    return "door " + std::to_string(door) + "'s record is missing or cut short: korvanel-setup check names the fault";
  }
  const std::string doors = count <= 1   ? "the database holds no doors yet (korvanel-setup add makes one)"
                            : count == 2 ? "the only door is 1"
                                         : "the doors are 1 to " + std::to_string(count - 1);
  return "no door " + std::to_string(door) + ": " + doors;
}

}  // namespace

std::optional<UsageUpdate> ComposeUsageUpdate(Channels& files, Clock& clock, std::string_view programDirectory,
                                              float doorNumber, std::string_view callerName) {
  const std::string path = ProgramFilePath(programDirectory, kDatabaseFileName);
  // No database is made here: a missing one is the setup end, and so is a short one, which
  // may be a database being restored right now and is never deleted.
  files.Open(kRecordChannel, path, OpenMode::kRandom, Missing::kLeave);
  if (!files.IsOpen(kRecordChannel)) return std::nullopt;
  if (files.Length(kRecordChannel) < kSlotBytes) {
    files.Close(kRecordChannel);
    return std::nullopt;
  }
  UsageUpdate update;
  update.slotNumber = SlotNumberOf(doorNumber);
  // Door 0 would be the header record: refuse it rather than overwrite the door count; a
  // door below it, or too far for a 32-bit offset, is no door either.
  std::uint64_t offset = 0;
  try {
    if (update.slotNumber == kHeaderSlot) Fail(code::kBadRecordNumber);
    offset = SlotOffset(update.slotNumber);
  } catch (const Failure& failure) {
    throw Failure{failure.code, NoSuchDoorCause(files, update.slotNumber)};
  }
  // Another node may be updating the same door: hold its slot from this read to the write,
  // so neither use is lost.
  try {
    files.Lock(kRecordChannel, offset, kSlotBytes);
  } catch (const Failure& failure) {
    if (failure.code != code::kPermissionDenied || !failure.cause.empty()) throw;
    throw Failure{failure.code, "another program held door " + std::to_string(update.slotNumber - kHeaderSlot) +
                                    "'s record locked for " + std::to_string(kLockWaitMs / 1000) +
                                    " seconds: this use is not recorded"};
  }
  const std::string oldText = ReadSlot(files, kRecordChannel, update.slotNumber);
  if (oldText.size() < kPopularityField.at + kPopularityField.size) {
    throw Failure{code::kIllegalFunctionCall, NoSuchDoorCause(files, update.slotNumber)};
  }
  // The count is single precision, as the record format's digits have always been read.
  const float newCount = static_cast<float>(DigitTextValue(DigitText(oldText, kPopularityField))) + 1.0f;
  if (newCount > kMaxPopularity) {
    throw Failure{code::kIllegalFunctionCall,
                  "door " + std::to_string(update.slotNumber - kHeaderSlot) +
                      " has been used 999999 times, the most its record holds: korvanel-setup reset starts it again"};
  }
  const std::array<unsigned char, 3> popularity = EncodePopularity(newCount);

  std::string name(callerName.substr(0, kLastUserBytes));
  name.resize(kLastUserBytes, ' ');

  // The stamp is the clock as the time text shows it: to the nearest second.
  const ClockReading now = ToNearestSecond(clock.Now());

  std::string& text = update.newText;
  text.assign(oldText, kDescriptionField.at, kDescriptionField.size);
  text += name;
  for (unsigned char digit : popularity) text += static_cast<char>(digit);
  for (int field : {now.hour, now.minute, now.month, now.day}) text += static_cast<char>(field);
  return update;
}

void WriteUsageUpdate(Channels& files, const UsageUpdate& update) {
  WriteSlot(files, kRecordChannel, update.slotNumber, update.newText);
  // On the medium before the menu pass: a power cut later loses no use already counted.
  files.Sync(kRecordChannel);
  files.Close(kRecordChannel);
}

}  // namespace kv
