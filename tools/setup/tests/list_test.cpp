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
              HeaderSlot(6) +
                  FullSlot(DoorText("Dragon Hollow", "ALICE MARTINS", {0, 1, 24}, {21, 5, 3, 14})) +
                  FullSlot("DELETED" + DoorText("Star Merchants 2200", "BOB", {0, 0, 7}, {9, 30, 12, 1}).substr(7)) +
                  // Code page 437 out as UTF-8; zero bytes, as a missing PCBOARD.SYS leaves them, as blanks.
                  FullSlot(DoorText("Caf\x82 \"Solitaire\", Inc.", std::string("J\x94RG \0\0", 7))) +
                  FullSlot("Short") +  // a damaged record: no popularity or stamp to show
                  Slot(DoorText("Popular", std::string(22, 'X'), {99, 99, 99}, {0, 0, 1, 1})));
  }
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

TEST_F(ListTest, Json) {
  Result run = List({"--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "[\n"
            "  {\"door\": 1, \"description\": \"Dragon Hollow\", \"last_user\": \"ALICE MARTINS\", \"popularity\": 124, "
            "\"last_access\": \"21:05 03-14\", \"deleted\": false},\n"
            "  {\"door\": 2, \"description\": \"DELETEDrchants 2200\", \"last_user\": \"BOB\", \"popularity\": 7, "
            "\"last_access\": \"09:30 12-01\", \"deleted\": true},\n"
            "  {\"door\": 3, \"description\": \"Café \\\"Solitaire\\\", Inc.\", \"last_user\": \"JöRG\", "
            "\"popularity\": 0, \"last_access\": null, \"deleted\": false},\n"
            "  {\"door\": 4, \"description\": \"Short\", \"last_user\": \"\", \"popularity\": null, "
            "\"last_access\": null, \"deleted\": false},\n"
            "  {\"door\": 5, \"description\": \"Popular\", \"last_user\": \"XXXXXXXXXXXXXXXXXXXXXX\", "
            "\"popularity\": 999999, \"last_access\": \"00:00 01-01\", \"deleted\": false}\n"
            "]\n");
}

// Only doors below the header count are the board's doors, as in the menu.
TEST(List, FollowsTheHeaderCount) {
  TempDir temp;
  WriteFile(temp / "KORVANEL.DAT", HeaderSlot(1) + Slot(DoorText("Beyond the count")));
  EXPECT_EQ(RunSetup({"list", temp.path()}).out,
            "Door  Description                Last user               Popularity  Last access  Deleted\n");
  EXPECT_EQ(RunSetup({"list", temp.path(), "--csv"}).out, "door,description,last_user,popularity,last_access,deleted\n");
  EXPECT_EQ(RunSetup({"list", temp.path(), "--json"}).out, "[]\n");
}

}  // namespace
}  // namespace kvtest
