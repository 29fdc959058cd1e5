// import-board: the doors of a board's own door list, taken from the board's own files
// (tests/boards: Synchronet's stock ctrl/xtrn.ini, ViSiON/3's doors.json, a WWIV chains.json,
// ENiGMA½'s example door menu), kept in step by a second import: nothing changes when the
// board did not, a renamed door keeps its number and usage, a removed one is reported.

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

const std::string kBoards = std::string(KORVANEL_SETUP_TESTS_DIR) + "/boards";

// The board's file as import-board reads it. ENiGMA½'s menus are HJSON: the sysop gives the
// JSON that hjson-cli writes from them, and so does the test.
struct BoardRow {
  const char* board;
  std::function<std::string(const TempDir&, const std::string& source)> file;  // the path given
  bool needsHjsonCli;
  std::string source;                               // the board's text
  std::vector<std::string> keys;                    // KORVANEL.MAP's keys, in door order
  std::vector<std::string> descriptions;            // as list shows them
  std::pair<std::string, std::string> rename;       // a name as the file has it, and the new one
  std::size_t renamedDoor;                          // the number of the door renamed
  std::string renamedDescription;                   // as list shows it after
  std::function<std::string(std::string)> removal;  // the file without one door
  std::string removedKey;
};

std::string AsGiven(const TempDir& temp, const std::string& source) {
  WriteFile(temp / "board.file", source);
  return temp / "board.file";
}

bool HaveHjsonCli() { return std::system("command -v hjson-cli >/dev/null 2>&1") == 0; }

std::string ThroughHjsonCli(const TempDir& temp, const std::string& source) {
  WriteFile(temp / "menu.hjson", source);
  const std::string command = "hjson-cli -j '" + (temp / "menu.hjson") + "' >'" + (temp / "menu.json") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return temp / "menu.json";
}

// The text without the part from `from` to `to` (kept).
std::function<std::string(std::string)> Without(std::string from, std::string to) {
  return [=](std::string text) {
    const std::size_t start = text.find(from), end = text.find(to);
    EXPECT_TRUE(start != std::string::npos && end != std::string::npos && start < end) << from;
    return text.erase(start, end - start);
  };
}

std::vector<BoardRow> Rows() {
  const std::string xtrn = ReadFile(kBoards + "/xtrn.ini");
  return {
      {"synchronet",
       AsGiven,
       false,
       xtrn,
       {"BULLSEYE", "SBBSLIST", "AVATCHOO", "MSWEEPER", "SCFGANSI", "SCFGDUMB", "CHKSETUP", "FILEMAN", "FTNSETUP",
        "FIDOCFGA", "FIDOCFGD", "XTRN-SETUP"},
       {"BullsEye! Bulletins", "Synchronet BBS List", "Avatar Chooser", "Synchronet Minesweeper",
        "Synchronet Configuration", "Synchronet Configuration", "Check Setup", "File Manager", "Initial FidoNet Setup",
        "FidoNet Configuration (AN", "FidoNet Configuration (du", "Auto-install New External"},
       {"name=Synchronet Minesweeper", "name=Mines of Synchronet"},
       4,
       "Mines of Synchronet",
       Without("[prog:MAIN:AVATCHOO]", "[prog:GAMES:MSWEEPER]"),
       "AVATCHOO"},
      {"vision3",
       AsGiven,
       false,
       ReadFile(kBoards + "/vision3-doors.json"),
       {"LORD", "TW2002"},
       {"Legend of the Red Dragon", "Trade Wars 2002"},
       {"\"Trade Wars 2002\"", "\"TradeWars 2002 Gold\""},
       2,
       "TradeWars 2002 Gold",
       Without("  {\n    \"code\": \"LORD\"", "  {\n    \"code\": \"TW2002\""),
       "LORD"},
      {"wwiv",
       AsGiven,
       false,
       ReadFile(kBoards + "/chains.json"),
       {"/wwiv/doors/lord/start.sh %N", "/wwiv/doors/tw2002/tw2002 %E"},
       {"Legend of the Red Dragon", "Trade Wars 2002"},
       {"\"Trade Wars 2002\"", "\"TradeWars 2002 Gold\""},
       2,
       "TradeWars 2002 Gold",
       Without("        {\n            \"filename\": \"/wwiv/doors/lord",
               "        {\n            \"filename\": \"/wwiv/doors/tw"),
       "/wwiv/doors/lord/start.sh %N"},
      {"enigma",
       ThroughHjsonCli,
       true,
       ReadFile(kBoards + "/doors.in.hjson"),
       {"doorAbracadabraExample"},
       {"Abracadabra Example"},
       {"desc: Abracadabra Example", "desc: Abracadabra Deluxe"},
       1,
       "Abracadabra Deluxe",
       [](std::string text) { return Replaced(text, "module: abracadabra", "module: retired"); },
       "doorAbracadabraExample"},
  };
}

// The doors list shows, "N description", one a line.
std::string Listed(const std::vector<std::string>& descriptions) {
  std::string listed;
  for (std::size_t i = 0; i < descriptions.size(); ++i) listed += std::to_string(i + 1) + " " + descriptions[i] + "\n";
  return listed;
}

std::string ListedDoors(const std::string& dir) {
  Result list = RunSetup({"list", dir, "--csv"});
  EXPECT_EQ(list.status, 0) << list.err;
  std::string listed;
  std::size_t start = list.out.find('\n') + 1;
  while (start < list.out.size()) {
    const std::size_t end = list.out.find('\n', start);
    const std::string line = list.out.substr(start, end - start);
    const std::size_t first = line.find(',');
    std::string description = line.substr(first + 1, line.find(',', first + 1) - first - 1);
    if (!description.empty() && description.front() == '"') description = description.substr(1, description.size() - 2);
    listed += line.substr(0, first) + " " + description + "\n";
    start = end + 1;
  }
  return listed;
}

TEST(ImportBoard, EachBoardsDoorsImportedThenKeptInStep) {
  for (const BoardRow& row : Rows()) {
    SCOPED_TRACE(row.board);
    if (row.needsHjsonCli && !HaveHjsonCli()) {
      std::cout << "[  SKIPPED ] " << row.board << ": hjson-cli (Debian's hjson-go) is not installed\n";
      continue;
    }
    TempDir temp;
    MakeBoard(temp / "kv", {});
    const std::string file = row.file(temp, row.source);
    const std::string boardBytes = ReadFile(file);

    Result first = RunSetup({"import-board", temp / "kv", file, "--from", row.board});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find(
                  file + ": " + std::to_string(row.keys.size()) + (row.keys.size() == 1 ? " door" : " doors") +
                  " on the board: " + std::to_string(row.keys.size()) + " added, 0 renamed, 0 gone from the board\n"),
              std::string::npos)
        << first.out;
    EXPECT_EQ(ListedDoors(temp / "kv"), Listed(row.descriptions));
    EXPECT_EQ(ReadFile(file), boardBytes) << "the board's own file was written";
    const std::string map = ReadFile(temp / "kv/KORVANEL.MAP");
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      EXPECT_NE(map.find("\n" + std::to_string(i + 1) + "\t" + row.keys[i] + "\t"), std::string::npos) << map;
    }

    // Again, the board unchanged: not a byte moves.
    const std::string database = ReadFile(temp / "kv/KORVANEL.DAT");
    Result again = RunSetup({"import-board", temp / "kv", file, "--from", row.board, "-q"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.DAT"), database);
    EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.MAP"), map);

    // A caller uses the door that the board then renames: number and usage stay, and only
    // that door's description changes.
    WriteFile(temp / "PCBOARD.SYS", std::string(84, ' ') + "JOHN SMITH            " + std::string(38, ' '));
    const std::string door = std::to_string(row.renamedDoor);
    ASSERT_EQ(RunKorvanel({door, temp / "kv", temp / "PCBOARD.SYS"}, temp.path()).status, 0);
    const std::string renamedSource = Replaced(row.source, row.rename.first, row.rename.second);
    ASSERT_NE(renamedSource, row.source);
    const std::string renamedFile = row.file(temp, renamedSource);
    Result rename = RunSetup({"import-board", temp / "kv", renamedFile, "--from", row.board});
    EXPECT_EQ(rename.status, 0) << rename.err;
    EXPECT_NE(rename.out.find("door " + door + " (\"" + row.keys[row.renamedDoor - 1] + "\") renamed on the board: "),
              std::string::npos)
        << rename.out;
    std::vector<std::string> descriptions = row.descriptions;
    descriptions[row.renamedDoor - 1] = row.renamedDescription;
    EXPECT_EQ(ListedDoors(temp / "kv"), Listed(descriptions));
    Result list = RunSetup({"list", temp / "kv", "--csv"});
    EXPECT_NE(list.out.find("\n" + door + "," + row.renamedDescription + ",JOHN SMITH,1,"), std::string::npos)
        << list.out;

    // The board drops a door: reported, kept, and marked deleted only when asked.
    const std::string removedFile = row.file(temp, row.removal(renamedSource));
    const std::string removedBytes = ReadFile(removedFile);
    const std::string beforeRemoval = ReadFile(temp / "kv/KORVANEL.DAT");
    Result gone = RunSetup({"import-board", temp / "kv", removedFile, "--from", row.board});
    EXPECT_EQ(gone.status, 0) << gone.err;
    EXPECT_NE(gone.out.find("(" + std::string("\"") + row.removedKey +
                            "\") is gone from the board (--delete-gone marks it deleted)"),
              std::string::npos)
        << gone.out;
    EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.DAT"), beforeRemoval);
    Result deleted = RunSetup({"import-board", temp / "kv", removedFile, "--from", row.board, "--delete-gone"});
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_NE(deleted.out.find("is gone from the board: marked deleted"), std::string::npos) << deleted.out;
    EXPECT_EQ(ReadFile(removedFile), removedBytes) << "the board's own file was written";
  }
}

TEST(ImportBoard, WwivUsageStartsThePopularityOfANewDoor) {
  TempDir temp;
  MakeBoard(temp / "kv", {"Dragon Hollow"});
  Result imported = RunSetup({"import-board", temp / "kv", kBoards + "/chains.json", "--from", "wwiv"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.out.find("door 2 (\"/wwiv/doors/lord/start.sh %N\") added: \"Legend of the Red Dragon\", "
                              "popularity 1234 from the board's count\n"),
            std::string::npos)
      << imported.out;
  Result list = RunSetup({"list", temp / "kv", "--csv"});
  EXPECT_NE(list.out.find("\n2,Legend of the Red Dragon,,1234,,no\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\n3,Trade Wars 2002,,0,,no\n"), std::string::npos) << list.out;
}

// ViSiON/3's template is from before door codes: its doors are named by "name" alone.
TEST(ImportBoard, Vision3TemplateKeysItsDoorsByName) {
  TempDir temp;
  MakeBoard(temp / "kv", {});
  Result imported = RunSetup({"import-board", temp / "kv", kBoards + "/doors.json", "--from", "vision3", "-q"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.MAP"),
            "# korvanel-setup import-board: the board's doors (number, the board's key, the board's name)\n"
            "board\tvision3\n1\tLORD\tLORD\n");
}

TEST(ImportBoard, DryRunWritesNothing) {
  TempDir temp;
  MakeBoard(temp / "kv", {});
  const std::string database = ReadFile(temp / "kv/KORVANEL.DAT");
  Result dry = RunSetup({"import-board", temp / "kv", kBoards + "/xtrn.ini", "--from", "synchronet", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("would: door 1 (\"BULLSEYE\") added: \"BullsEye! Bulletins\"\n"), std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("12 added, 0 renamed, 0 gone from the board (--dry-run: nothing written)\n"),
            std::string::npos)
      << dry.out;
  EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.DAT"), database);
  EXPECT_FALSE(FileExists(temp / "kv/KORVANEL.MAP"));
}

// Killed after the map and before the database: the next import makes the mapped doors at
// their numbers, as one clean import would have.
TEST(ImportBoard, AnInterruptedImportIsFinishedByTheNext) {
  TempDir clean, killed;
  MakeBoard(clean / "kv", {});
  MakeBoard(killed / "kv", {});
  const std::string file = kBoards + "/vision3-doors.json";
  ASSERT_EQ(RunSetup({"import-board", clean / "kv", file, "--from", "vision3"}).status, 0);
  WriteFile(killed / "kv/KORVANEL.MAP", ReadFile(clean / "kv/KORVANEL.MAP"));
  Result finished = RunSetup({"import-board", killed / "kv", file, "--from", "vision3"});
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(ReadFile(killed / "kv/KORVANEL.DAT"), ReadFile(clean / "kv/KORVANEL.DAT"));
  EXPECT_EQ(ReadFile(killed / "kv/KORVANEL.MAP"), ReadFile(clean / "kv/KORVANEL.MAP"));
}

TEST(ImportBoard, BadInputIsNamedAndChangesNothing) {
  struct Case {
    const char* board;
    std::string text;
    std::string message;  // after "korvanel-setup: FILE: "
  };
  const std::vector<Case> cases = {
      {"synchronet", "[prog:MAIN:LORD]\n\tname=Lord\nthis is not ini\n",
       "line 3: \"this is not ini\" is not a key=value line (expected key=value, [section] or a ; comment)"},
      {"synchronet", "[prog:MAIN:LORD\n", "line 1: \"[\" without its \"]\": expected a [section] line"},
      {"synchronet", "[prog:MAIN:LORD]\n\tcmd=lord\n", "line 1: [prog:MAIN:LORD]: no name= line"},
      {"synchronet", "[prog:MAIN:LORD]\n\tname=A\n[prog:GAMES:lord]\n\tname=B\n",
       "the key \"LORD\" names two doors (\"B\" is the second)"},
      {"vision3", "[\n  {\"code\": \"LORD\",\n   \"name\": \"Lord\"\n",
       "not JSON: parse error at line 4, column 1: "
       "syntax error while parsing object - unexpected "
       "end of input; expected '}'"},
      {"vision3", "[{\"code\": \"LORD\"}]", "door 1 of the list: no \"name\" (expected a text)"},
      {"wwiv", "{\"version_\": 1}", "expected an object with a list \"chains\""},
      {"wwiv", "{\"chains\": [{\"filename\": \"x\", \"description\": \"X\", \"usage\": -1}]}",
       "chain 1 of \"chains\": \"usage\" is not a whole number from 0"},
      {"enigma", "{\n  menus: {\n",
       "not JSON: parse error at line 2, column 3: syntax error while parsing object key - "
       "invalid literal; last read: '{<U+000A>  m'; expected string literal (ENiGMA's menu "
       "files are HJSON: give the JSON that \"hjson-cli -j FILE\" writes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir temp;
    MakeBoard(temp / "kv", {"Dragon Hollow"});
    const std::string database = ReadFile(temp / "kv/KORVANEL.DAT");
    WriteFile(temp / "board.file", c.text);
    Result result = RunSetup({"import-board", temp / "kv", temp / "board.file", "--from", c.board});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "korvanel-setup: " + temp / "board.file" + ": " +
                              Replaced(c.message, "FILE", temp / "board.file") + "\n");
    EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.DAT"), database);
    EXPECT_FALSE(FileExists(temp / "kv/KORVANEL.MAP"));
  }
}

TEST(ImportBoard, ListShowsTheKeysAndCheckTheDoorsTheDatabaseLacks) {
  TempDir temp;
  MakeBoard(temp / "kv", {});
  ASSERT_EQ(RunSetup({"import-board", temp / "kv", kBoards + "/vision3-doors.json", "--from", "vision3"}).status, 0);
  Result list = RunSetup({"list", temp / "kv"});
  EXPECT_EQ(list.out,
            "Door  Description                Last user               Popularity  Last access  Deleted  Board key\n"
            "   1  Legend of the Red Dragon                                    0  never                 LORD\n"
            "   2  Trade Wars 2002                                             0  never                 TW2002\n");
  EXPECT_NE(RunSetup({"list", temp / "kv", "--json"}).out.find("\"deleted\": false, \"board_key\": \"TW2002\"}"),
            std::string::npos);
  EXPECT_EQ(RunSetup({"check", temp / "kv"}).status, 0);

  WriteFile(temp / "kv/KORVANEL.MAP", ReadFile(temp / "kv/KORVANEL.MAP") + "3\tTHIRD\tThird Door\n");
  Result check = RunSetup({"check", temp / "kv"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.err.find("KORVANEL.MAP: maps door 3 (\"THIRD\"), which " + temp / "kv/KORVANEL.DAT" +
                           " does not have (its doors end at 2; an import-board that was stopped is finished by "
                           "running it again)\n"),
            std::string::npos)
      << check.err;
}

TEST(ImportBoard, AMapOfAnotherBoardIsRefused) {
  TempDir temp;
  MakeBoard(temp / "kv", {});
  ASSERT_EQ(RunSetup({"import-board", temp / "kv", kBoards + "/chains.json", "--from", "wwiv"}).status, 0);
  Result other = RunSetup({"import-board", temp / "kv", kBoards + "/xtrn.ini", "--from", "synchronet"});
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err, "korvanel-setup: " + temp / "kv/KORVANEL.MAP" +
                           " keeps the doors of a wwiv board, not of a synchronet board\n");
  Result usage = RunSetup({"import-board", temp / "kv", kBoards + "/xtrn.ini"});
  EXPECT_EQ(usage.status, 2);
}

}  // namespace
}  // namespace kvtest
