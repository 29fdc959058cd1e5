// list: the exact table, CSV and JSON for doors in every state a record can be in.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"

namespace kvtest {
namespace {

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(temp_ / "KORVANEL.DAT",
              HeaderSlot(6) + SlotBytes(DoorText("Dragon Hollow", "ALICE MARTINS", {0, 1, 24}, {21, 5, 3, 14})) +
                  SlotBytes("DELETED" + DoorText("Star Merchants 2200", "BOB", {0, 0, 7}, {9, 30, 12, 1}).substr(7)) +
                  // Code page 437 out as UTF-8; zero bytes, as a missing PCBOARD.SYS leaves them, as blanks.
                  SlotBytes(DoorText("Caf\x82 \"Solitaire\", Inc.", std::string("J\x94RG \0\0", 7))) +
                  SlotBytes("Short") +  // a damaged record: no popularity or stamp to show
                  LengthAndText(DoorText("Popular", std::string(22, 'X'), {99, 99, 99}, {0, 0, 1, 1})));
    SetLastChange(temp_ / "KORVANEL.DAT", kLastChange);
  }
  // 1994-03-14 22:00:00 UTC: the stamps hold no year, the database's last change gives it.
  static constexpr std::time_t kLastChange = 763682400;
  Result List(std::vector<std::string> options) {
    std::vector<std::string> args = {"list", temp_.path()};
    args.insert(args.end(), options.begin(), options.end());
    return RunSetup(args);
  }
  TempDir temp_;
};

TEST_F(ListTest, Table) {
  Result run = List({});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Door  Description                Last user               Popularity  Last access  Deleted\n"
            "   1  Dragon Hollow              ALICE MARTINS                  124  21:05 03-14\n"
            "   2  DELETEDrchants 2200        BOB                              7  09:30 12-01  yes\n"
            "   3  Café \"Solitaire\", Inc.     JöRG                             0  never\n"
            "   4  Short                                                       ?  ?\n"
            "   5  Popular                    XXXXXXXXXXXXXXXXXXXXXX      999999  00:00 01-01\n");
}

TEST_F(ListTest, Csv) {
  Result run = List({"--csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "door,description,last_user,popularity,last_access,deleted\n"
            "1,Dragon Hollow,ALICE MARTINS,124,21:05 03-14,no\n"
            "2,DELETEDrchants 2200,BOB,7,09:30 12-01,yes\n"
            "3,\"Café \"\"Solitaire\"\", Inc.\",JöRG,0,,no\n"
            "4,Short,,,,no\n"
            "5,Popular,XXXXXXXXXXXXXXXXXXXXXX,999999,00:00 01-01,no\n");
}

// The form a German or French Excel opens into columns at a double click: a byte-order mark,
// semicolons, CR LF; a field with a semicolon quoted, one with a comma not.
TEST_F(ListTest, Excel) {
  // The bytes as written, CR LF and all, on Windows too.
  Result run = RunProgram(KORVANEL_SETUP_BINARY, {"list", temp_.path(), "--excel"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "\xEF\xBB\xBF"
            "door;description;last_user;popularity;last_access;deleted\r\n"
            "1;Dragon Hollow;ALICE MARTINS;124;21:05 03-14;no\r\n"
            "2;DELETEDrchants 2200;BOB;7;09:30 12-01;yes\r\n"
            "3;\"Café \"\"Solitaire\"\", Inc.\";JöRG;0;;no\r\n"
            "4;Short;;;;no\r\n"
            "5;Popular;XXXXXXXXXXXXXXXXXXXXXX;999999;00:00 01-01;no\r\n");
  Result both = List({"--excel", "--csv"});
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.err,
            "korvanel-setup: list takes one of --csv, --excel and --json\n"
            "usage: korvanel-setup list DIR [--csv|--excel|--json]\n");
}

TEST_F(ListTest, Json) {
  Result run = List({"--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      run.out,
      "[\n"
      "  {\"door\": 1, \"description\": \"Dragon Hollow\", \"last_user\": \"ALICE MARTINS\", \"popularity\": 124, "
      "\"last_access\": \"21:05 03-14\", \"last_access_iso\": \"1994-03-14T21:05\", \"deleted\": false},\n"
      "  {\"door\": 2, \"description\": \"DELETEDrchants 2200\", \"last_user\": \"BOB\", \"popularity\": 7, "
      "\"last_access\": \"09:30 12-01\", \"last_access_iso\": \"1993-12-01T09:30\", \"deleted\": true},\n"
      "  {\"door\": 3, \"description\": \"Café \\\"Solitaire\\\", Inc.\", \"last_user\": \"JöRG\", "
      "\"popularity\": 0, \"last_access\": null, \"last_access_iso\": null, \"deleted\": false},\n"
      "  {\"door\": 4, \"description\": \"Short\", \"last_user\": \"\", \"popularity\": null, "
      "\"last_access\": null, \"last_access_iso\": null, \"deleted\": false},\n"
      "  {\"door\": 5, \"description\": \"Popular\", \"last_user\": \"XXXXXXXXXXXXXXXXXXXXXX\", "
      "\"popularity\": 999999, \"last_access\": \"00:00 01-01\", \"last_access_iso\": \"1994-01-01T00:00\", "
      "\"deleted\": false}\n"
      "]\n");
}

// The year is the latest that puts the stamp no later than the database's last change.
TEST(List, JsonDatesTakeTheirYearFromTheLastChange) {
  struct Case {
    std::array<int, 4> stamp;  // hour, minute, month, day
    const char* iso;           // null: none
  };
  const std::vector<Case> cases = {
      {{0, 0, 3, 1}, "\"2025-03-01T00:00\""},  // the moment of the change itself
      {{0, 1, 3, 1}, "\"2024-03-01T00:01\""},  // a minute later: the year before
      {{23, 59, 12, 31}, "\"2024-12-31T23:59\""},
      {{12, 0, 2, 29}, "\"2024-02-29T12:00\""},  // 2025 has no 29th of February
      {{12, 0, 2, 30}, "null"},                  // no year has a 30th
      {{12, 0, 13, 1}, "null"},                  // check reports it
  };
  TempDir temp;
  std::string bytes = HeaderSlot(static_cast<int>(cases.size()) + 1);
  for (const Case& c : cases) bytes += SlotBytes(DoorText("Door", "", {0, 0, 1}, c.stamp));
  WriteFile(temp / "KORVANEL.DAT", bytes);
  SetLastChange(temp / "KORVANEL.DAT", 1740787200);  // 2025-03-01 00:00:00 UTC
  const std::string json = RunSetup({"list", temp.path(), "--json"}).out;
  std::size_t at = 0;
  for (const Case& c : cases) {
    at = json.find("\"last_access_iso\": ", at);
    ASSERT_NE(at, std::string::npos);
    at += 19;
    EXPECT_EQ(json.substr(at, json.find(',', at) - at), c.iso);
  }
}

// Only doors below the header count are the board's doors, as in the menu.
TEST(List, FollowsTheHeaderCount) {
  TempDir temp;
  WriteFile(temp / "KORVANEL.DAT", HeaderSlot(1) + LengthAndText(DoorText("Beyond the count")));
  EXPECT_EQ(RunSetup({"list", temp.path()}).out,
            "Door  Description                Last user               Popularity  Last access  Deleted\n");
  EXPECT_EQ(RunSetup({"list", temp.path(), "--csv"}).out,
            "door,description,last_user,popularity,last_access,deleted\n");
  EXPECT_EQ(RunSetup({"list", temp.path(), "--json"}).out, "[]\n");
}

}  // namespace
}  // namespace kvtest
