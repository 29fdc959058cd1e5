#include "doordb/usage_update.h"

#include "doordb/database_format.h"
#include "doordb/door_number.h"
#include "doordb/slot.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "files/run_files.h"

namespace kv {

std::optional<UsageUpdate> ComposeUsageUpdate(Channels& files, Clock& clock,
                                              std::string_view programDirectory, float doorNumber,
                                              std::string_view callerName) {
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
  // Door 0 would be the header record: refuse it rather than overwrite the door count.
  if (update.slotNumber == kHeaderSlot) Fail(code::kBadRecordNumber);
  // Another node may be updating the same door: hold its slot from this read to the write,
  // so neither use is lost.
  files.Lock(kRecordChannel, SlotOffset(update.slotNumber), kSlotBytes);
  const std::string oldText = ReadSlot(files, kRecordChannel, update.slotNumber);
  // The count is single precision, as the record format's digits have always been read.
  const float newCount = static_cast<float>(DigitTextValue(DigitText(oldText, kPopularityField))) + 1.0f;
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
