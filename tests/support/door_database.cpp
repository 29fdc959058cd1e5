#include "door_database.h"

namespace kv::support {

Bytes DoorText(const Door& door) {
  const unsigned p = door.popularity;
  return DoorText(door.description, door.lastUser,
                  {static_cast<int>(p / 10000), static_cast<int>(p / 100 % 100), static_cast<int>(p % 100)},
                  {door.hour, door.minute, door.month, door.day});
}

Bytes DoorText(std::string_view description, std::string_view lastUser, std::array<int, 3> popularity,
               std::array<int, 4> stamp) {
  Bytes text = Padded(description, 25) + Padded(lastUser, 22);
  for (int byte : popularity) text += static_cast<char>(byte);
  for (int byte : stamp) text += static_cast<char>(byte);
  return text;
}

Bytes HeaderText(unsigned count, std::string_view rest) {
  return Bytes{static_cast<char>(count / 100), static_cast<char>(count % 100)} + Bytes(rest);
}

Bytes LengthAndText(std::string_view text) { return Word(static_cast<unsigned>(text.size())) + Bytes(text); }

Bytes SlotBytes(std::string_view text, char fill) {
  Bytes slot = LengthAndText(text);
  if (slot.size() < 56) slot.resize(56, fill);
  return slot;
}

Bytes Database(const std::vector<Bytes>& texts, char fill) {
  Bytes out;
  for (const Bytes& text : texts) out += SlotBytes(text, fill);
  return out;
}

Bytes Database(unsigned count, const std::vector<Door>& doors, char fill) {
  std::vector<Bytes> texts{HeaderText(count)};
  for (const Door& door : doors) texts.push_back(DoorText(door));
  return Database(texts, fill);
}

Bytes WithSlot(Bytes file, unsigned slot, const Bytes& text) {
  const std::size_t at = static_cast<std::size_t>(slot - 1) * 56;
  const Bytes written = LengthAndText(text);
  if (file.size() < at + written.size()) file.resize(at + written.size(), '\0');
  file.replace(at, written.size(), written);
  return file;
}

}  // namespace kv::support
