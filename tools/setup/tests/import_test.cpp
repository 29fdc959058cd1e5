// import: the CSV that list --csv writes, read back. On the example boards the round trip
// gives the same CSV and the same KORVANEL.DAT; an edited file changes only what was
// edited; a bad line is named by its number and nothing is written.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

const std::string kHeading = "door,description,last_user,popularity,last_access,deleted\n";

TEST(Import, ListCsvIntoAFreshBoardGivesTheSameDatabase) {
  for (const char* example : {"pcboard", "wildcat"}) {
    SCOPED_TRACE(example);
    const std::string source = std::string(KORVANEL_EXAMPLES_DIR) + "/" + example;
    Result exported = RunSetup({"list", source, "--csv"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    TempDir temp;
    WriteFile(temp / "doors.csv", exported.out);
    ASSERT_EQ(RunSetup({"init", temp / "kv", "--board", "pcb", "--menu", temp / "DOORS.MNU"}).status, 0);

    Result imported = RunSetup({"import", temp / "kv", temp / "doors.csv"});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, temp.path() + "/kv/KORVANEL.DAT: 20 doors from " + temp.path() +
                                "/doors.csv: 20 added, 0 changed, 0 as they were\n");
    EXPECT_EQ(RunSetup({"list", temp / "kv", "--csv"}).out, exported.out);
    EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.DAT"), ReadFile(source + "/KORVANEL.DAT"));

    // Once more over itself: nothing to change, nothing written.
    Result again = RunSetup({"import", temp / "kv", temp / "doors.csv", "-q"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.DAT"), ReadFile(source + "/KORVANEL.DAT"));
  }
}

// As a spreadsheet saves an edited export: CR LF line ends, a byte-order mark, quotes
// where it likes them, lines in any order; a door renamed, one deleted, one brought back,
// one reset, two new at the end.
TEST(Import, AnEditedFileChangesWhatWasEdited) {
  TempDir temp;
  const std::string door1 = DoorText("Dragon Hollow", "ALICE MARTINS", {0, 0, 42}, {21, 5, 3, 14});
  const std::string door2 = DoorText("Star Merchants", "BOB", {0, 0, 7}, {9, 30, 12, 1});
  const std::string door3 = "DELETED" + DoorText("Old Tavern", "CAROL", {0, 0, 3}, {1, 2, 3, 4}).substr(7);
  const std::string door4 = DoorText("Chess by Modem", "DAVE", {0, 1, 0}, {5, 6, 7, 8});
  WriteFile(temp / "KORVANEL.DAT", HeaderSlot(5) + FullSlot(door1) + FullSlot(door2) + FullSlot(door3) + Slot(door4));
  WriteFile(temp / "KORVANEL.CFG", PcBoardConfig(temp / "DOORS.MNU"));
  WriteFile(temp / "edited.csv",
            "\xEF\xBB\xBF" "door,description,last_user,popularity,last_access,deleted\r\n"
            "2,\"Star Merchants, 2200\",BOB,7,09:30 12-01,no\r\n"
            "1,Dragon Hollow,ALICE MARTINS,42,21:05 03-14,yes\r\n"
            "3,Ye Olde Tavern,CAROL,3,01:02 03-04,no\r\n"
            "4,Chess by Modem,,,,no\r\n"
            "5,\"Caf\xC3\xA9 \"\"Solitaire\"\"\",,,,\r\n"
            "6,Gold Rush ░▒▓,\xE2\x98\xBA" "BOB,12,23:59 02-29,\r\n");
  Result run = RunSetup({"import", temp.path(), temp / "edited.csv", "--menu"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, temp.path() + "/KORVANEL.DAT: 6 doors from " + temp.path() +
                         "/edited.csv: 2 added, 4 changed, 0 as they were\n"
                         "rebuilt the menu " + temp.path() + "/DOORS.MNU\n");
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"),
            HeaderSlot(7) + FullSlot("DELETED" + door1.substr(7)) +
                FullSlot(DoorText("Star Merchants, 2200", "BOB", {0, 0, 7}, {9, 30, 12, 1})) +
                FullSlot(DoorText("Ye Olde Tavern", "CAROL", {0, 0, 3}, {1, 2, 3, 4})) +
                FullSlot(DoorText("Chess by Modem")) + Slot(DoorText("Caf\x82 \"Solitaire\"")) +
                // The smiley list shows for a name's byte 1 is byte 1 again.
                Slot(DoorText("Gold Rush \xb0\xb1\xb2", "\x01" "BOB", {0, 0, 12}, {23, 59, 2, 29})));
  EXPECT_NE(ReadFile(temp / "DOORS.MNU").find("Star Merchants, 2200"), std::string::npos);
}

// Columns the file leaves out keep what an existing door holds; a new door gets what add
// gives it. Without a deleted column, a description starting with DELETED is a deleted door.
TEST(Import, ColumnsLeftOutKeepWhatTheDoorHolds) {
  TempDir temp;
  const std::string door1 = DoorText("Dragon Hollow", "ALICE MARTINS", {0, 0, 42}, {21, 5, 3, 14});
  WriteFile(temp / "KORVANEL.DAT", HeaderSlot(2) + Slot(door1));
  WriteFile(temp / "names.csv", "description,door\nDragon Hollow II,1\nNew Door,2\nDELETED,3\n");
  Result run = RunSetup({"import", temp.path(), temp / "names.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"),
            HeaderSlot(4) + FullSlot(DoorText("Dragon Hollow II", "ALICE MARTINS", {0, 0, 42}, {21, 5, 3, 14})) +
                Slot(DoorText("New Door")) + Slot(DoorText("DELETED")));
}

TEST(Import, ABadLineIsNamedAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::string csv;
    std::string message;  // after "korvanel-setup: FILE: "
  };
  const std::vector<Case> cases = {
      {"empty file", "", "empty; the first line names the columns, as list --csv writes it"},
      {"unknown column", "door,description,colour\n", "line 1: unknown column \"colour\" (the columns are door, "
                                                      "description, last_user, popularity, last_access and deleted)"},
      {"no description column", "door,deleted\n1,no\n",
       "line 1: the heading line needs the columns door and description (as list --csv writes them)"},
      {"column twice", "door,description,door\n", "line 1: column \"door\" twice"},
      {"fields missing", kHeading + "1,One,,0,,no\n2,Two\n", "line 3: 2 fields where the heading line has 6"},
      {"door not a number", kHeading + "1,One,,0,,no\n\n#3,Three,,0,,no\n",
       "line 4: door \"#3\" is not a whole number from 1 to 9998"},
      {"door 9999", kHeading + "9999,Big,,0,,no\n", "line 2: door \"9999\" is not a whole number from 1 to 9998"},
      {"door twice", kHeading + "1,One,,0,,no\n2,Two,,0,,no\n1,Again,,0,,no\n", "line 4: door 1 is on line 2 already"},
      {"gap after the doors", kHeading + "1,One,,0,,no\n4,Four,,0,,no\n",
       "line 3: door 4 would leave doors 2 to 3 without a record (DB has door 1 only)"},
      {"description too long", kHeading + "1,Twenty-six characters long,,0,,no\n",
       "line 2: description \"Twenty-six characters long\" is 26 characters long; a description holds at most 25"},
      {"empty description", kHeading + "1,,,0,,no\n",
       "line 2: description \"\" is empty: the menu would show the door as a blank row"},
      {"DELETED but not deleted", kHeading + "1,DELETED x,,0,,no\n",
       "line 2: description \"DELETED x\" starts with DELETED, which marks a deleted door: the menu would not list it"},
      {"user too long", kHeading + "1,One,ABCDEFGHIJKLMNOPQRSTUVW,0,,no\n",
       "line 2: last user \"ABCDEFGHIJKLMNOPQRSTUVW\" is 23 characters long; the field holds 22"},
      {"user with a tab", kHeading + "1,One,A\tB,0,,no\n", "line 2: last user \"A\tB\": \"\t\" has no code page 437 byte"},
      {"popularity too big", kHeading + "1,One,,1000000,,no\n",
       "line 2: popularity \"1000000\" is not a whole number from 0 to 999999"},
      {"stamp with seconds", kHeading + "1,One,,0,21:05:00 03-14,no\n",
       "line 2: last access \"21:05:00 03-14\" is not of the form HH:MM MM-DD (hour, minute, month, day)"},
      {"impossible month", kHeading + "1,One,,0,21:05 13-14,no\n",
       "line 2: last access \"21:05 13-14\": the month is not 1 to 12"},
      {"deleted maybe", kHeading + "1,One,,0,,maybe\n", "line 2: deleted is \"maybe\", not yes or no"},
      {"quote never closed", kHeading + "1,\"One,,0,,no\n2,Two,,0,,no\n", "line 2: a quoted field is never closed"},
      {"quote inside a field", kHeading + "1,One \"1\",,0,,no\n",
       "line 2: a quote inside a field that does not start with one (write the field in quotes, its quotes twice)"},
      {"text after a quote", kHeading + "1,\"One\"x,,0,,no\n", "line 2: text after the closing quote of a field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    MakeBoard(temp.path(), {"Dragon Hollow"});
    const std::string before = ReadFile(temp / "KORVANEL.DAT");
    WriteFile(temp / "bad.csv", c.csv);
    Result run = RunSetup({"import", temp.path(), temp / "bad.csv", "--menu"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    std::string message = c.message;
    if (std::size_t at = message.find("DB "); at != std::string::npos) message.replace(at, 2, temp / "KORVANEL.DAT");
    EXPECT_EQ(run.err, "korvanel-setup: " + temp.path() + "/bad.csv: " + message + "\n");
    EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), before);
    EXPECT_FALSE(FileExists(temp / "DOORS.MNU"));
  }
}

}  // namespace
}  // namespace kvtest
