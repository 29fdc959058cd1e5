// import: the CSV that list --csv writes, read back. On the example boards the round trip
// gives the same CSV and the same KORVANEL.DAT; an edited file changes only what was
// edited; a bad line is named by its number and nothing is written.

#include <sys/stat.h>
#include <unistd.h>

#include <span>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

const std::string kHeading = "door,description,last_user,popularity,last_access,deleted\n";
const std::string kSaveAsUtf8 =
    "save it as \"CSV UTF-8\" (Excel: Save As, \"CSV UTF-8 (Comma delimited)\"; LibreOffice: Save As, \"Text CSV\", "
    "character set \"Unicode (UTF-8)\")";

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

// The Excel form of list read back: the same database byte for byte, a description with a
// semicolon, a quote and an accent included, and the same file listed again.
TEST(Import, ListExcelReadsBackByteForByte) {
  TempDir temp;
  MakeBoard(temp / "kv", {"Dragon Hollow", "Star; Merchants", "Caf\u00e9 \"Solitaire\"", "Chess, by Modem"});
  std::string caller = std::string(84, ' ') + "J\x94RG; \"THE\" HAMMER";
  caller.resize(144, ' ');
  WriteFile(temp / "PCBOARD.SYS", caller);
  ASSERT_EQ(RunKorvanel({"3", temp / "kv", temp / "PCBOARD.SYS"}, temp.path()).status, 0);
  ASSERT_EQ(RunSetup({"delete", temp / "kv", "4", "-q"}).status, 0);
  const std::string database = ReadFile(temp / "kv/KORVANEL.DAT");
  Result exported = RunProgram(KORVANEL_SETUP_BINARY, {"list", temp / "kv", "--excel"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  WriteFile(temp / "doors.csv", exported.out);

  ASSERT_EQ(RunSetup({"init", temp / "copy", "--board", "pcb", "--menu", temp / "COPY.MNU"}).status, 0);
  Result imported = RunSetup({"import", temp / "copy", temp / "doors.csv"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(ReadFile(temp / "copy/KORVANEL.DAT"), database);
  EXPECT_EQ(RunProgram(KORVANEL_SETUP_BINARY, {"list", temp / "copy", "--excel"}).out, exported.out);
  // Over the board it came from: nothing differs, so nothing is written.
  Result again = RunSetup({"import", temp / "kv", temp / "doors.csv", "--usage"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out,
            temp / "kv/KORVANEL.DAT: 4 doors from " + temp / "doors.csv" + ": 0 added, 0 changed, 4 as they were\n");
  EXPECT_EQ(ReadFile(temp / "kv/KORVANEL.DAT"), database);
}

// As a spreadsheet saves an edited export: CR LF line ends, a byte-order mark, quotes
// where it likes them, lines in any order; a door renamed, one deleted, one brought back,
// one reset (a restore, --usage: the file's usage is taken), two new at the end.
TEST(Import, AnEditedFileChangesWhatWasEdited) {
  TempDir temp;
  const std::string door1 = DoorText("Dragon Hollow", "ALICE MARTINS", {0, 0, 42}, {21, 5, 3, 14});
  const std::string door2 = DoorText("Star Merchants", "BOB", {0, 0, 7}, {9, 30, 12, 1});
  const std::string door3 = "DELETED" + DoorText("Old Tavern", "CAROL", {0, 0, 3}, {1, 2, 3, 4}).substr(7);
  const std::string door4 = DoorText("Chess by Modem", "DAVE", {0, 1, 0}, {5, 6, 7, 8});
  WriteFile(temp / "KORVANEL.DAT",
            HeaderSlot(5) + SlotBytes(door1) + SlotBytes(door2) + SlotBytes(door3) + LengthAndText(door4));
  WriteFile(temp / "KORVANEL.CFG", PcBoardConfig(temp / "DOORS.MNU"));
  WriteFile(temp / "edited.csv",
            "\xEF\xBB\xBF"
            "door,description,last_user,popularity,last_access,deleted\r\n"
            "2,\"Star Merchants, 2200\",BOB,7,09:30 12-01,no\r\n"
            "1,Dragon Hollow,ALICE MARTINS,42,21:05 03-14,yes\r\n"
            "3,Ye Olde Tavern,CAROL,3,01:02 03-04,no\r\n"
            "4,Chess by Modem,,,,no\r\n"
            "5,\"Caf\xC3\xA9 \"\"Solitaire\"\"\",,,,\r\n"
            "6,Gold Rush ░▒▓,\xE2\x98\xBA"
            "BOB,12,23:59 02-29,\r\n");
  Result run = RunSetup({"import", temp.path(), temp / "edited.csv", "--menu", "--usage"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, temp.path() + "/KORVANEL.DAT: 6 doors from " + temp.path() +
                         "/edited.csv: 2 added, 4 changed, 0 as they were\n"
                         "rebuilt the menu " +
                         temp.path() + "/DOORS.MNU\n");
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"),
            HeaderSlot(7) + SlotBytes("DELETED" + door1.substr(7)) +
                SlotBytes(DoorText("Star Merchants, 2200", "BOB", {0, 0, 7}, {9, 30, 12, 1})) +
                SlotBytes(DoorText("Ye Olde Tavern", "CAROL", {0, 0, 3}, {1, 2, 3, 4})) +
                SlotBytes(DoorText("Chess by Modem")) + LengthAndText(DoorText("Caf\x82 \"Solitaire\"")) +
                // The smiley list shows for a name's byte 1 is byte 1 again.
                LengthAndText(DoorText("Gold Rush \xb0\xb1\xb2",
                                       "\x01"
                                       "BOB",
                                       {0, 0, 12}, {23, 59, 2, 29})));
  EXPECT_NE(ReadFile(temp / "DOORS.MNU").find("Star Merchants, 2200"), std::string::npos);
}

// Columns the file leaves out keep what an existing door holds; a new door gets what add
// gives it. Without a deleted column, a description starting with DELETED is a deleted door.
TEST(Import, ColumnsLeftOutKeepWhatTheDoorHolds) {
  TempDir temp;
  const std::string door1 = DoorText("Dragon Hollow", "ALICE MARTINS", {0, 0, 42}, {21, 5, 3, 14});
  WriteFile(temp / "KORVANEL.DAT", HeaderSlot(2) + LengthAndText(door1));
  WriteFile(temp / "names.csv", "description,door\nDragon Hollow II,1\nNew Door,2\nDELETED,3\n");
  Result run = RunSetup({"import", temp.path(), temp / "names.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"),
            HeaderSlot(4) + SlotBytes(DoorText("Dragon Hollow II", "ALICE MARTINS", {0, 0, 42}, {21, 5, 3, 14})) +
                LengthAndText(DoorText("New Door")) + LengthAndText(DoorText("DELETED")));
}

// Export, callers use a door, edit another, import: the door used keeps its new usage, and
// the summary says so; --usage, a restore, takes the file's.
TEST(Import, UsageCallersMadeSinceTheExportIsKept) {
  TempDir temp;
  MakeBoard(temp.path(), {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"});
  const std::string exported = RunSetup({"list", temp.path(), "--csv"}).out;
  std::string pcboardSys = std::string(84, ' ') + "ALICE MARTINS";
  pcboardSys.resize(144, ' ');
  WriteFile(temp / "PCBOARD.SYS", pcboardSys);
  ASSERT_EQ(RunKorvanel({"5", temp.path(), temp / "PCBOARD.SYS"}, temp.path()).status, 0);
  const std::string live = RunSetup({"list", temp.path(), "--csv"}).out;
  ASSERT_NE(live, exported);
  WriteFile(temp / "edited.csv", Replaced(exported, "9,Nine,", "9,Nine Lives,"));
  const std::string summary =
      temp.path() + "/KORVANEL.DAT: 9 doors from " + temp.path() + "/edited.csv: 0 added, 1 changed, 8 as they were";

  Result run = RunSetup({"import", temp.path(), temp / "edited.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, summary +
                         "; kept the usage (last user, popularity, last access) of door 5 as the callers "
                         "left it, not the file's (--usage takes the file's)\n");
  EXPECT_EQ(RunSetup({"list", temp.path(), "--csv"}).out, Replaced(live, "9,Nine,", "9,Nine Lives,"));

  // The same file again: only the kept usage differs, and nothing is written.
  const std::string before = ReadFile(temp / "KORVANEL.DAT");
  run = RunSetup({"import", temp.path(), temp / "edited.csv"});
  EXPECT_EQ(run.out, Replaced(summary, "0 added, 1 changed, 8", "0 added, 0 changed, 9") +
                         "; kept the usage (last user, popularity, last access) of door 5 as the callers left it, "
                         "not the file's (--usage takes the file's)\n");
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), before);

  run = RunSetup({"import", temp.path(), temp / "edited.csv", "--usage"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, summary + "\n");
  EXPECT_EQ(RunSetup({"list", temp.path(), "--csv"}).out, ReadFile(temp / "edited.csv"));
}

// As spreadsheets save CSV in countries whose decimal mark is a comma, or as tab-separated
// text: the separator told by the heading line, headings in any letter case, numbers and
// words padded with blanks. Each gives the doors a comma-separated file gives.
TEST(Import, SpreadsheetSeparatorsHeadingsAndBlanks) {
  const std::string plain =
      "door,description,last_user,popularity,last_access,deleted\n"
      "1,\"Dragon Hollow, Part 2\",ALICE,42,21:05 03-14,no\n"
      "2,Star; Merchants,,0,,yes\n";
  struct Case {
    const char* what;
    std::string csv;
  };
  const Case cases[] = {
      {"semicolons, as Excel writes them in much of Europe",
       "\xEF\xBB\xBF"
       "Door;Description;Last_User;Popularity;Last_Access;Deleted\r\n"
       "1;Dragon Hollow, Part 2;ALICE; 42 ;21:05 03-14;No\r\n"
       "2;\"Star; Merchants\";;0;;YES\r\n"},
      {"tabs",
       "DOOR\tDESCRIPTION\tLAST_USER\tPOPULARITY\tLAST_ACCESS\tDELETED\n"
       "1\tDragon Hollow, Part 2\tALICE\t42\t21:05 03-14\tno\n"
       "2\tStar; Merchants\t\t0\t\tyes\n"},
      {"blanks around numbers and headings",
       " door , description,last_user, popularity ,last_access,deleted \n"
       "  1 ,\"Dragon Hollow, Part 2\",ALICE,  42,  21:05 03-14 , no\n"
       "2 ,Star; Merchants,, 0 ,,yes \n"},
  };
  // A French or German spreadsheet saves the empty columns after the last one used, and
  // rows of separators where rows were emptied.
  const std::string emptyColumns =
      "Door;Description;Last_User;Popularity;Last_Access;Deleted;;\r\n"
      ";;;;;;;\r\n"
      "1;\"Dragon Hollow, Part 2\";ALICE;42;21:05 03-14;no;;\r\n"
      "; ;;;;;;\r\n"
      "2;\"Star; Merchants\";;0;;yes;;\r\n"
      ";;\r\n";
  const Case spreadsheetCases[] = {
      {"empty columns after the last and rows of separators", emptyColumns},
      {"an empty column between two",
       "door;;description;last_user;popularity;last_access;deleted\n"
       "1;;\"Dragon Hollow, Part 2\";ALICE;42;21:05 03-14;no\n"
       "2;;\"Star; Merchants\";;0;;yes\n"},
      {"rows cut short of the empty columns",
       "door,description,last_user,popularity,last_access,deleted,,\n"
       "1,\"Dragon Hollow, Part 2\",ALICE,42,21:05 03-14,no\n"
       ",,,\n"
       "2,Star; Merchants,,0,,yes,\n"},
  };
  TempDir reference;
  MakeBoard(reference.path(), {});
  WriteFile(reference / "doors.csv", plain);
  ASSERT_EQ(RunSetup({"import", reference.path(), reference / "doors.csv"}).status, 0);
  const std::string expected = ReadFile(reference / "KORVANEL.DAT");
  for (const auto& list : {std::span<const Case>(cases), std::span<const Case>(spreadsheetCases)}) {
    for (const Case& c : list) {
      SCOPED_TRACE(c.what);
      TempDir temp;
      MakeBoard(temp.path(), {});
      WriteFile(temp / "doors.csv", c.csv);
      Result run = RunSetup({"import", temp.path(), temp / "doors.csv"});
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), expected);
    }
  }
}

// A FIFO would wait for a writer and a device never end: both are refused unread, and so is
// a file larger than any board's CSV.
TEST(Import, RefusesWhatIsNotARegularFileOfACSVsSize) {
  SKIP_FOR_WINDOWS_PROGRAMS("FIFOs and /dev are Linux files");
  TempDir temp;
  MakeBoard(temp.path(), {"One"});
  ASSERT_EQ(::mkfifo((temp / "fifo.csv").c_str(), 0666), 0);
  WriteFile(temp / "huge.csv", "");
  ASSERT_EQ(::truncate((temp / "huge.csv").c_str(), 3LL << 30), 0);  // sparse: no disk space used
  const std::string before = ReadFile(temp / "KORVANEL.DAT");
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {temp / "fifo.csv", "not a regular file but a FIFO, socket or other special file (import reads a CSV file)"},
      {"/dev/zero", "not a regular file but a device (import reads a CSV file)"},
      {"/dev/urandom", "not a regular file but a device (import reads a CSV file)"},
      {temp / "huge.csv",
       "3221225472 bytes, more than the CSV of a full board (under 4 MB): import reads at most 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    kv::support::RunOptions options;
    options.timeoutSeconds = 20;
    const Result run = kv::support::RunProgram(KORVANEL_SETUP_BINARY, {"import", temp.path(), c.file}, options);
    ASSERT_FALSE(run.hung) << "still reading after 20 s: killed";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "korvanel-setup: " + c.file + ": " + c.message + "\n");
    EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), before);
  }
}

// An import killed in its pass has written some doors and not others (the count that makes
// new doors part of the menu comes last); the same import again finishes it.
TEST(Import, AKilledImportIsFinishedByTheSameImportAgain) {
  std::string csv = "door,description\n1,One Renamed\n";
  for (int door = 3; door <= 400; ++door) csv += std::to_string(door) + ",Door " + std::to_string(door) + "\n";
  TempDir finished, killed;
  for (TempDir* temp : {&finished, &killed}) {
    MakeBoard(temp->path(), {"One", "Two"});
    WriteFile(*temp / "doors.csv", csv);
  }
  ASSERT_EQ(RunSetup({"import", finished.path(), finished / "doors.csv"}).status, 0);

  kv::support::RunOptions options;
  options.fileSizeLimit = static_cast<long long>(ReadFile(killed / "KORVANEL.DAT").size());  // no new slot fits
  SKIP_UNLESS_RUN_CAN_BE_MADE(options);
  const Result cut =
      kv::support::RunProgram(KORVANEL_SETUP_BINARY, {"import", killed.path(), killed / "doors.csv"}, options);
  ASSERT_NE(cut.status, 0) << "the import was meant to be cut short";
  EXPECT_EQ(ReadFile(killed / "KORVANEL.DAT").substr(0, 56), HeaderSlot(3)) << "the count is written last";

  Result again = RunSetup({"import", killed.path(), killed / "doors.csv"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadFile(killed / "KORVANEL.DAT"), ReadFile(finished / "KORVANEL.DAT"));
}

TEST(Import, ABadLineIsNamedAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::string csv;
    std::string message;  // after "korvanel-setup: FILE: "
  };
  const std::vector<Case> cases = {
      {"empty file", "", "empty; the first line names the columns, as list --csv writes it"},
      {"unknown column", "door,description,colour\n",
       "line 1: unknown column \"colour\" (the columns are door, "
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
      {"user with a tab", kHeading + "1,One,A\tB,0,,no\n",
       "line 2: last user \"A\tB\": \"\t\" has no code page 437 byte"},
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
      {"Latin-1, as a spreadsheet saves plain CSV", kHeading + "1,One,,0,,no\n\n2,Caf\xE9,,0,,no\n",
       "line 4: byte 0xE9 is not UTF-8: the file was saved in another character set; " + kSaveAsUtf8},
      {"UTF-16, as a spreadsheet saves Unicode text",
       std::string("\xFF\xFE"
                   "d\0o\0o\0r\0",
                   10),
       "line 1: the file is UTF-16 text, not UTF-8; " + kSaveAsUtf8},
      {"semicolons, a line named", "Door;Description\r\n1;One\r\n2; \r\n",
       "line 3: description \" \" is all blanks: the menu would show the door as a blank row"},
      {"tabs, fields missing", "door\tdescription\tdeleted\n1\tOne\n", "line 2: 2 fields where the heading line has 3"},
      // An empty heading is no column: what stands under it would be lost.
      {"a field under no heading", "door;description;;\r\n1;One;;\r\n2;Two;kept?;\r\n",
       "line 3: field 3, \"kept?\", has no heading: give its column one, or empty it"},
      {"a field past the heading line", "door,description\n1,One,extra\n",
       "line 2: field 3, \"extra\", has no heading: give its column one, or empty it"},
      {"headings alone, empty", ";;;\r\n;;\r\n", "empty; the first line names the columns, as list --csv writes it"},
      {"a blank inside a number", kHeading + "1,One,,4 2,,no\n",
       "line 2: popularity \"4 2\" is not a whole number from 0 to 999999"},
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
