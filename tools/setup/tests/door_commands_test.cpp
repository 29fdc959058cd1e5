// add, describe, delete, undelete and reset: the exact bytes they leave in KORVANEL.DAT.

#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

TEST(Add, AppendsNeverUsedDoorsAndRaisesTheCount) {
  TempDir temp;
  ASSERT_EQ(RunSetup({"init", temp.path(), "--board", "pcb", "--menu", temp / "DOORS.MNU"}).status, 0);
  // The last one is 25 characters, most of them two or three bytes in UTF-8: the limit counts
  // characters, and each maps to its one code page 437 byte.
  const std::vector<std::string> descriptions = {"Dragon Hollow", "Café ░▒▓ ½ Ω", "ÄÖÜäöüéèêàâçñ┌─┐│└┘├┤┬┴┼■"};
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    Result run = RunSetup({"add", temp.path(), descriptions[i]});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::to_string(i + 1) + "\n");
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(
      ReadFile(temp / "KORVANEL.DAT"),
      HeaderSlot(4) + LengthAndText(DoorText("Dragon Hollow")) +
          LengthAndText(DoorText("Caf\x82 \xb0\xb1\xb2 \xab \xea")) +
          LengthAndText(DoorText("\x8e\x99\x9a\x84\x94\x81\x82\x8a\x88\x85\x83\x87\xa4\xda\xc4\xbf\xb3\xc0\xd9\xc3\xb4"
                                 "\xc2\xc1\xc5\xfe")));
}

// cmd.exe reads a .bat file in the OEM code page, so "Café" saved in UTF-8 arrives as "Caf├⌐".
// add, describe and undelete store what they are given and warn, naming the text meant; box
// and shade characters typed on purpose are no such text.
TEST(DoorCommands, WarnOfUtf8ReadAsCodePage437) {
  struct Case {
    std::vector<std::string> args;  // after DIR
    std::string warning;            // "" for none
  };
  const std::string mend =
      " in UTF-8 read as code page 437, as cmd.exe reads a .bat file saved in UTF-8; it is "
      "stored as given. To mend it, put chcp 65001 in the .bat before this line (or save "
      "the .bat in the OEM code page) and run: korvanel-setup describe ";
  TempDir temp;
  const std::string dir = temp.path();
  const std::vector<Case> cases = {
      {{"add", "Caf├⌐"}, "door 1: description \"Caf├⌐\" looks like \"Café\"" + mend + dir + " 1 \"Café\""},
      {{"add", "Ni├▒os ├ä├û├£"},
       "door 2: description \"Ni├▒os ├ä├û├£\" looks like \"Niños ÄÖÜ\"" + mend + dir + " 2 \"Niños ÄÖÜ\""},
      {{"describe", "1", "Caf├⌐ Noir"},
       "door 1: description \"Caf├⌐ Noir\" looks like \"Café Noir\"" + mend + dir + " 1 \"Café Noir\""},
      {{"delete", "2"}, ""},
      {{"undelete", "2", "├ƒ"}, "door 2: description \"├ƒ\" looks like \"ß\"" + mend + dir + " 2 \"ß\""},
      // Code page 437 bytes that are UTF-8 only of characters it lacks (─┐ is U+013F), or not
      // UTF-8 at all, and plain text.
      {{"add", "╔═╗ ─┐ Box ─┐"}, ""},
      {{"add", "Café ░▒▓ ├┤"}, ""},
      {{"describe", "1", "Dragon Hollow"}, ""},
  };
  ASSERT_EQ(RunSetup({"init", dir, "--board", "pcb", "--menu", temp / "DOORS.MNU"}).status, 0);
  for (const Case& c : cases) {
    std::vector<std::string> args = {c.args[0], dir};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    SCOPED_TRACE(c.args.back());
    Result run = RunSetup(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.warning.empty() ? "" : "korvanel-setup: warning: " + c.warning + "\n");
  }
  // Read in code page 850 it holds a character 437 lacks: refused, saying why it may be so.
  Result refused = RunSetup({"add", dir, "Caf├®"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "korvanel-setup: description \"Caf├®\": \"®\" (U+00AE) has no code page 437 byte; it "
            "looks like UTF-8 read in an OEM code page, as cmd.exe reads a .bat file saved in UTF-8: "
            "put chcp 65001 in the .bat before this line\n");
  // Stored as given (door 2: ├ƒ, not ß): the sysop may have meant it.
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT").substr(2 * 56 + 2, 3), "\xc3\x9f ");
}

// The new door takes the number past both the header count and the file, so no existing
// slot is ever overwritten, whatever shape the database is in.
TEST(Add, NeverOverwritesASlot) {
  struct Case {
    const char* what;
    std::string before;
    const char* door;
    std::string after;
  };
  const std::string one = LengthAndText(DoorText("One")), two = LengthAndText(DoorText("Two")),
                    added = LengthAndText(DoorText("Added"));
  const std::vector<Case> cases = {
      {"count below the file", HeaderSlot(2) + one + two, "3\n", HeaderSlot(4) + one + two + added},
      {"count beyond the file", HeaderSlot(4) + one, "4\n", HeaderSlot(5) + one + std::string(2 * 56, '\0') + added},
      {"last slot cut short", HeaderSlot(3) + one + LengthAndText("DELETED"), "3\n",
       HeaderSlot(4) + one + LengthAndText("DELETED") + std::string(56 - 9, '\0') + added},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir temp;
    WriteFile(temp / "KORVANEL.DAT", c.before);
    Result run = RunSetup({"add", temp.path(), "Added"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.door);
    EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), c.after);
  }
}

TEST(Add, StopsWhenTheCountWouldPass9999) {
  TempDir temp;
  WriteFile(temp / "KORVANEL.DAT", HeaderSlot(9998));
  Result last = RunSetup({"add", temp.path(), "Door 9998"});
  EXPECT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(last.out, "9998\n");
  const std::string full = ReadFile(temp / "KORVANEL.DAT");
  EXPECT_EQ(full.size(), 9999u * 56);
  EXPECT_EQ(full.substr(0, 56), HeaderSlot(9999));
  EXPECT_EQ(full.substr(9998 * 56), LengthAndText(DoorText("Door 9998")));

  Result refused = RunSetup({"add", temp.path(), "Door 9999"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "korvanel-setup: " + temp.path() +
                             "/KORVANEL.DAT: full: door 9999 would make the door count 10000, and the count "
                             "holds at most 9999\n");
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), full);
}

// Each command rewrites only its own door's slot; the rest of the file stays byte for byte.
TEST(DoorCommands, RewriteOnlyTheirDoorsRecord) {
  TempDir temp;
  const std::string header = HeaderSlot(4);
  const std::string door1 = LengthAndText(DoorText("Legend of Embers", "ALICE MARTINS", {0, 1, 24}, {21, 5, 3, 14}));
  const std::string door2 = LengthAndText(DoorText("Star Merchants", "BOB KOWALSKI", {0, 0, 7}, {9, 30, 12, 1}));
  const std::string door3 = LengthAndText(DoorText("Never Used"));
  WriteFile(temp / "KORVANEL.DAT", header + door1 + door2 + door3);

  struct Step {
    std::vector<std::string> args;
    std::string out;
    std::string file;
  };
  const std::string described2 =
      LengthAndText(DoorText("Star Merchants 2200", "BOB KOWALSKI", {0, 0, 7}, {9, 30, 12, 1}));
  const std::string deleted1 =
      LengthAndText("DELETED" + DoorText("Legend of Embers", "ALICE MARTINS", {0, 1, 24}, {21, 5, 3, 14}).substr(7));
  const std::string undeleted1 = LengthAndText(DoorText("Ember Returns", "ALICE MARTINS", {0, 1, 24}, {21, 5, 3, 14}));
  const std::string reset2 = LengthAndText(DoorText("Star Merchants 2200"));
  const std::vector<Step> steps = {
      {{"describe", temp.path(), "2", "Star Merchants 2200"},
       "door 2: \"Star Merchants\" is now \"Star Merchants 2200\"\n",
       header + door1 + described2 + door3},
      {{"delete", temp.path(), "1"},
       "door 1 \"Legend of Embers\" deleted (the number stays taken)\n",
       header + deleted1 + described2 + door3},
      {{"undelete", temp.path(), "1", "Ember Returns"},
       "door 1 is back as \"Ember Returns\"\n",
       header + undeleted1 + described2 + door3},
      {{"reset", temp.path(), "02"},
       "door 2 \"Star Merchants 2200\": last user, popularity and last access cleared\n",
       header + undeleted1 + reset2 + door3},
      // -q: the same change, nothing said.
      {{"describe", "-q", temp.path(), "3", "Quiet"},
       "",
       header + undeleted1 + reset2 + LengthAndText(DoorText("Quiet"))},
      {{"delete", temp.path(), "3", "--quiet"},
       "",
       header + undeleted1 + reset2 + LengthAndText("DELETED" + DoorText("Quiet").substr(7))},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.args[0] + " " + step.args[2]);
    Result run = RunSetup(step.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, step.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), step.file);
  }
}

// --menu: the menu is rebuilt right after the change, as korvanel-setup menu builds it.
TEST(DoorCommands, MenuOptionRebuildsTheMenuAfterTheChange) {
  TempDir temp;
  MakeBoard(temp.path(), {"Dragon Hollow", "Star Merchants"});
  struct Step {
    std::vector<std::string> args;
    std::string out;
  };
  const std::string rebuilt = "rebuilt the menu " + temp.path() + "/DOORS.MNU\n";
  const std::vector<Step> steps = {
      {{"add", temp.path(), "Tower of Embers", "--menu"}, "3\n"},
      {{"describe", temp.path(), "1", "Dragon Hollow II", "--menu"},
       "door 1: \"Dragon Hollow\" is now \"Dragon Hollow II\"\n" + rebuilt},
      {{"delete", temp.path(), "2", "--menu"},
       "door 2 \"Star Merchants\" deleted (the number stays taken)\n" + rebuilt},
      {{"undelete", temp.path(), "2", "Star Traders", "--menu", "-q"}, ""},
      {{"reset", temp.path(), "1", "--menu"},
       "door 1 \"Dragon Hollow II\": last user, popularity and last access cleared\n" + rebuilt},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.args[0]);
    ::unlink((temp / "DOORS.MNU").c_str());
    Result run = RunSetup(step.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, step.out);
    const std::string menu = ReadFile(temp / "DOORS.MNU");
    ASSERT_NE(menu, "");
    ASSERT_EQ(RunSetup({"menu", temp.path(), "-q"}).status, 0);
    EXPECT_EQ(menu, ReadFile(temp / "DOORS.MNU"));
  }
  const std::string menu = ReadFile(temp / "DOORS.MNU");
  EXPECT_NE(menu.find("Dragon Hollow II"), std::string::npos);
  EXPECT_NE(menu.find("Star Traders"), std::string::npos);
  EXPECT_NE(menu.find("Tower of Embers"), std::string::npos);
}

// A record that is not a full 54 bytes cannot keep its usage; describe and undelete build
// it anew, which is how a damaged door is repaired.
TEST(DoorCommands, DescribeAndUndeleteRebuildShortRecords) {
  TempDir temp;
  WriteFile(temp / "KORVANEL.DAT", HeaderSlot(3) + SlotBytes("Half a record") + LengthAndText("DELETED"));
  EXPECT_EQ(RunSetup({"describe", temp.path(), "1", "Whole Again"}).status, 0);
  EXPECT_EQ(RunSetup({"undelete", temp.path(), "2", "Back"}).status, 0);
  std::string expected = HeaderSlot(3) + LengthAndText(DoorText("Whole Again")) + LengthAndText(DoorText("Back"));
  EXPECT_EQ(ReadFile(temp / "KORVANEL.DAT"), expected);
}

}  // namespace
}  // namespace kvtest
