#include "fixtures.h"

#include <gtest/gtest.h>

namespace kvtest {

std::string Slot(std::string_view text) {
  std::string slot{static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8)};
  return slot + std::string(text);
}

std::string FullSlot(std::string_view text) {
  std::string slot = Slot(text);
  slot.resize(56, '\0');
  return slot;
}

std::string HeaderSlot(int count) {
  std::string slot = Slot(std::string{static_cast<char>(count / 100), static_cast<char>(count % 100)} +
                          "KORVANEL.DAT door database");
  slot.resize(56, '\0');
  return slot;
}

std::string DoorText(std::string_view description, std::string_view lastUser, std::array<int, 3> popularity,
                     std::array<int, 4> stamp) {
  std::string text(description);
  text.resize(25, ' ');
  text += lastUser;
  text.resize(47, ' ');
  for (int byte : popularity) text += static_cast<char>(byte);
  for (int byte : stamp) text += static_cast<char>(byte);
  return text;
}

namespace {

std::string Config(std::string_view type, std::string_view menu, std::string_view form) {
  const char* colours = "9EEEEEFBADCC";
  std::string text = std::string(type) + "\r\n" + std::string(menu) + "\r\n\r\n";
  for (const char* c = colours; *c != '\0'; ++c) {
    std::string macro(form);
    macro[macro.find('?')] = *c;
    text += macro + "\r\n";
  }
  return text;
}

}  // namespace

std::string PcBoardConfig(std::string_view menu) { return Config("PCB", menu, "@X0?"); }
std::string WildcatConfig(std::string_view menu) { return Config("WILDCAT", menu, "@0?@"); }

void MakeBoard(const std::string& dir, std::initializer_list<std::string_view> descriptions) {
  Result init = RunSetup({"init", dir, "--board", "pcb", "--menu", dir + "/DOORS.MNU"});
  ASSERT_EQ(init.status, 0) << init.err;
  for (std::string_view description : descriptions) {
    Result add = RunSetup({"add", dir, std::string(description)});
    ASSERT_EQ(add.status, 0) << add.err;
  }
}

}  // namespace kvtest
