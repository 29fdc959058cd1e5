// restore: a copy of KORVANEL.DAT put back over the live one, whatever the live one became,
// byte for byte; a copy check would fault is refused and nothing changes; runs going on
// meanwhile never find the database missing or short.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "harness.h"
#include "support/korvanel_run.h"

namespace kvtest {
namespace {

// A board of three doors, one used, and its database saved as backup.dat.
struct RestoreBoard {
  TempDir temp;
  std::string backup;

  RestoreBoard() {
    MakeBoard(temp / "kv", {"Dragon Hollow", "Star Merchants", "Chess by Modem"});
    std::string caller = std::string(84, ' ') + "ALICE";
    caller.resize(144, ' ');
    WriteFile(temp / "PCBOARD.SYS", caller);
    EXPECT_EQ(Run("2").status, 0);
    backup = ReadFile(temp / "kv/KORVANEL.DAT");
    WriteFile(temp / "backup.dat", backup);
  }
  Result Run(const std::string& door) const {
    return RunKorvanel({door, temp / "kv", temp / "PCBOARD.SYS"}, temp.path());
  }
  Result Restore(std::vector<std::string> options = {}) const {
    options.insert(options.begin(), {"restore", temp / "kv", temp / "backup.dat"});
    return RunSetup(options);
  }
  std::string Database() const { return ReadFile(temp / "kv/KORVANEL.DAT"); }
};

TEST(Restore, PutsTheCopyBackByteForByteWhateverTheLiveFileBecame) {
  struct Case {
    const char* what;
    std::function<void(const RestoreBoard&)> change;
    std::string slots;  // the summary's count of slots written
  };
  const std::vector<Case> cases = {
      {"used since", [](const RestoreBoard& b) { EXPECT_EQ(b.Run("1").status, 0); }, "1 slot"},
      {"doors added since",
       [](const RestoreBoard& b) {
         EXPECT_EQ(RunSetup({"add", b.temp / "kv", "Tower of Embers"}).status, 0);
         EXPECT_EQ(RunSetup({"add", b.temp / "kv", "Galaxy Freight"}).status, 0);
       },
       "1 slot"},
      {"doors cut away",
       [](const RestoreBoard& b) { WriteFile(b.temp / "kv/KORVANEL.DAT", b.backup.substr(0, 2 * 56)); }, "2 slots"},
      {"cut short", [](const RestoreBoard& b) { WriteFile(b.temp / "kv/KORVANEL.DAT", b.backup.substr(0, 10)); },
       "4 slots"},
      {"missing", [](const RestoreBoard& b) { std::remove((b.temp / "kv/KORVANEL.DAT").c_str()); }, "4 slots"},
      {"as it was", [](const RestoreBoard&) {}, "0 slots"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestoreBoard board;
    c.change(board);
    Result run = board.Restore();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string said = board.temp / "kv/KORVANEL.DAT: restored from " + board.temp / "backup.dat" + ": 3 doors, " +
                       c.slots + " written\n";
    if (c.slots != "0 slots") {
      said += "the menu lists the restored doors from the next caller's run; --menu (or korvanel-setup menu " +
              board.temp / "kv" + ") rebuilds it now\n";
    }
    EXPECT_EQ(run.out, said);
    EXPECT_EQ(board.Database(), board.backup);
    EXPECT_EQ(RunSetup({"check", board.temp / "kv"}).status, 0);
  }
}

TEST(Restore, RebuildsTheMenuWhenToldAndSaysNothingWithQ) {
  RestoreBoard board;
  const std::string menu = ReadFile(board.temp / "kv/DOORS.MNU");
  ASSERT_EQ(board.Run("3").status, 0);
  Result run = board.Restore({"--menu", "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(board.Database(), board.backup);
  EXPECT_EQ(ReadFile(board.temp / "kv/DOORS.MNU"), menu);
}

TEST(Restore, RefusesWhatIsNoUsableCopyAndChangesNothing) {
  struct Case {
    const char* what;
    std::string copy;     // the bytes of backup.dat; empty: the live file itself is given
    std::string message;  // after "korvanel-setup: "; FILE stands for the copy, DB for the live file
  };
  const std::string door = DoorText("Dragon Hollow");
  const std::vector<Case> cases = {
      {"a length word above 54", HeaderSlot(2) + std::string("\x3C\x00", 2) + door,
       "FILE: not restored, since it is no database Korvanel can use: door 1: length word 60 is above 54 "
       "(Korvanel stops with error 59)"},
      {"shorter than a header", "KORVANEL",
       "FILE: not restored, since it is no database Korvanel can use: only 8 bytes, less than the 56-byte header "
       "record: Korvanel shows \"Please run SETUP first!\", counts no use and leaves the file as it is "
       "(korvanel-setup init --force makes a new one)"},
      {"the live file itself", "", "DB: is DB itself; restore takes a copy of it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestoreBoard board;
    ASSERT_EQ(board.Run("1").status, 0);
    const std::string live = board.Database();
    std::string copy = board.temp / "backup.dat";
    if (c.copy.empty()) {
      copy = board.temp / "kv/KORVANEL.DAT";
    } else {
      WriteFile(copy, c.copy);
    }
    Result run = RunSetup({"restore", board.temp / "kv", copy, "--menu"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "korvanel-setup: " +
                           Replaced(Replaced(c.message, "FILE", copy), "DB", board.temp / "kv/KORVANEL.DAT") + "\n");
    EXPECT_EQ(board.Database(), live);
  }
}

// Nodes calling while the copy is put back, again and again: no run finds the database
// missing or short ("Please run SETUP first!"), none fails, and the database ends whole.
TEST(Restore, RunsMeanwhileNeverFindTheDatabaseMissing) {
  RestoreBoard board;
  kv::support::RunOptions options;
  options.cwd = board.temp.path();
  constexpr int kRounds = 25, kNodes = 3;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<kv::support::Started> nodes;
    for (int node = 0; node < kNodes; ++node) {
      nodes.push_back(kv::support::StartKorvanel(
          {std::to_string(1 + node), board.temp / "kv", board.temp / "PCBOARD.SYS"}, options));
    }
    Result restored = board.Restore({"-q"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    for (const kv::support::Started& node : nodes) {
      const Result run = kv::support::Finish(node);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out.find("Please run SETUP first!"), std::string::npos) << "round " << round;
    }
  }
  EXPECT_FALSE(FileExists(board.temp / "kv/ERROR.LOG")) << ReadFile(board.temp / "kv/ERROR.LOG");
  EXPECT_EQ(RunSetup({"check", board.temp / "kv"}).status, 0);
}

}  // namespace
}  // namespace kvtest
