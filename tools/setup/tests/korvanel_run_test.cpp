// Korvanel itself, run on a board that init and add made: every door is in the menu.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

struct Board {
  const char* name;  // --board
  const char* menu;
  const char* callerFile;
  std::string callerBytes;
  std::string macroForm;  // "@X0?" or "@0?@"
  std::string pageBreak;
};

std::string Macro(const Board& board, char colour) {
  std::string macro = board.macroForm;
  macro[macro.find('?')] = colour;
  return macro;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

// The door row Korvanel writes with the colours init chose.
std::string Row(const Board& board, int door, const std::string& description, const std::string& user,
                const std::string& popularity, const std::string& stamp) {
  const std::string bar = Macro(board, '9') + "\xb3";
  std::string paddedUser = user;
  paddedUser.resize(22, ' ');
  std::string paddedDescription = description;
  paddedDescription.resize(25, ' ');
  return bar + Macro(board, 'F') + RightAligned(std::to_string(door), 4) + bar + Macro(board, 'B') + paddedDescription +
         bar + Macro(board, 'A') + paddedUser + " " + bar + Macro(board, 'D') + "    " + RightAligned(popularity, 6) +
         bar + stamp + bar + Macro(board, 'F') + "\r\n";
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

TEST(KorvanelRun, ListsEveryDoorThatInitAndAddMade) {
  std::string pcboardSys = std::string(84, ' ') + "ALICE MARTINS";
  pcboardSys.resize(144, ' ');
  const std::vector<Board> boards = {
      {"pcb", "DOORS.MNU", "PCBOARD.SYS", pcboardSys, "@X0?", "@MORE@\r\n"},
      {"wildcat", "DOORS.BBS", "USERINFO.DAT", "ALICE MARTINS\r\nPASSWORD\r\n", "@0?@", "@PAUSE@\r\n"},
  };
  for (const Board& board : boards) {
    SCOPED_TRACE(board.name);
    TempDir temp;
    ASSERT_EQ(RunSetupIn(temp.path(), {"init", temp.path(), "--board", board.name, "--menu", board.menu}).status, 0);
    // Eighteen doors, one deleted: sixteen rows fill page 1 and the last one goes to page 2.
    std::vector<std::string> stored;
    for (int door = 1; door <= 18; ++door) {
      const std::string description = door == 2 ? "Café ░▒▓ ½" : "Door " + std::to_string(door);
      stored.push_back(door == 2 ? "Caf\x82 \xb0\xb1\xb2 \xab" : description);
      Result add = RunSetup({"add", temp.path(), description});
      ASSERT_EQ(add.out, std::to_string(door) + "\n") << add.err;
    }
    ASSERT_EQ(RunSetup({"delete", temp.path(), "5"}).status, 0);
    WriteFile(temp / board.callerFile, board.callerBytes);

    Result run = RunKorvanel({"3", temp.path(), temp / board.callerFile}, temp.path());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(FileExists(temp / "ERROR.LOG")) << ReadFile(temp / "ERROR.LOG");

    const std::string menu = ReadFile(temp / board.menu);
    const std::string neverUsed = Macro(board, 'C') + "00:00 " + Macro(board, 'C') + "00-00";
    for (int door = 1; door <= 18; ++door) {
      SCOPED_TRACE(door);
      const std::string& description = stored[door - 1];
      if (door == 5) {
        EXPECT_EQ(menu.find(Row(board, 5, "DELETED", "", "0", neverUsed)), std::string::npos);
        EXPECT_EQ(menu.find("\xb3" + Macro(board, 'F') + "   5"), std::string::npos);
      } else if (door == 3) {
        // This run's use: the stamp is the clock's, so the row is compared up to it.
        const std::string row = Row(board, 3, description, "ALICE MARTINS", "1", "");
        EXPECT_NE(menu.find(row.substr(0, row.find(Macro(board, 'D')) + 14)), std::string::npos);
      } else {
        EXPECT_EQ(Occurrences(menu, Row(board, door, description, "", "0", neverUsed)), 1u);
      }
    }
    EXPECT_EQ(Occurrences(menu, board.pageBreak), 1u);
    Result check = RunSetup({"check", temp.path()});
    EXPECT_EQ(check.status, 0) << check.err;
  }
}

}  // namespace
}  // namespace kvtest
