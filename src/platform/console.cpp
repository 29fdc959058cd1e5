#include "platform/console.h"

namespace kv {

void Console::Write(std::string_view text) {
  const int room = kScreenColumns - RoomColumn() + 1;
  if (static_cast<int>(text.size()) > room && RoomColumn() != 1) LineEnd();
  PutText(text);
}

void Console::Overdraw(int row, int column, char byte) {
  MoveCursor(row, column);
  Write(std::string_view(&byte, 1));
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  LineEnd();
}

}  // namespace kv
