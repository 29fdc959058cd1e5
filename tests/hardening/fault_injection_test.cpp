// The refusals Linux cannot be made to give on a test machine (a failing device, a disk that
// fills in the middle of a write, no medium, a lock another node will not let go), injected
// through FaultyDisk into a whole run in this process, with a fixed clock, so the console,
// ERROR.LOG, the database and the menu can all be compared byte for byte.
//
// Which call to fail is found by a dry run of the same board that records every call and
// the file it went to, so the cases name a file ("the first read of KORVANEL.DAT") rather
// than a count that any change in buffering would shift.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "files/channels.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "platform/disk_posix.h"
#include "run/run_sequence.h"
#include "support/faulty_disk.h"
#include "support/fixed_clock.h"
#include "support/sinks.h"

namespace hd {
namespace {

using Call = kv::support::FaultyDisk::Call;
using kv::support::StringSink;

// Passes every call on and notes which file it went to, and which opening of that file.
class RecordingDisk final : public kv::support::ForwardingDisk {
 public:
  struct Event {
    Call call;
    std::string path;
    int opening;  // 1 for calls on the file's first opening in the run, 2 for its second, ...
  };

  explicit RecordingDisk(kv::Disk& inner) : ForwardingDisk(inner) {}
  const std::vector<Event>& events() const { return events_; }

  kv::DiskError Open(const std::string& path, kv::Access access, kv::Creation creation, const kv::OpenOptions& options,
                     kv::FileHandle* file) override {
    const int opening = ++openings_[path];
    events_.push_back({Call::kOpen, path, opening});
    const kv::DiskError error = ForwardingDisk::Open(path, access, creation, options, file);
    if (error == kv::DiskError::kNone) files_[*file] = {path, opening};
    return error;
  }
  kv::DiskError ReadAt(kv::FileHandle file, void* buffer, std::size_t count, std::uint64_t offset,
                       std::size_t* got) override {
    Note(Call::kRead, file);
    return ForwardingDisk::ReadAt(file, buffer, count, offset, got);
  }
  kv::DiskError WriteAt(kv::FileHandle file, const void* buffer, std::size_t count, std::uint64_t offset,
                        std::size_t* put) override {
    Note(Call::kWrite, file);
    return ForwardingDisk::WriteAt(file, buffer, count, offset, put);
  }
  kv::DiskError Truncate(kv::FileHandle file, std::uint64_t length) override {
    Note(Call::kTruncate, file);
    return ForwardingDisk::Truncate(file, length);
  }
  kv::DiskError Sync(kv::FileHandle file) override {
    Note(Call::kSync, file);
    return ForwardingDisk::Sync(file);
  }
  kv::DiskError Close(kv::FileHandle file) override {
    files_.erase(file);
    return ForwardingDisk::Close(file);
  }
  kv::DiskError Remove(const std::string& path) override {
    events_.push_back({Call::kUnlink, path, openings_[path]});
    return ForwardingDisk::Remove(path);
  }
  kv::DiskError Rename(const std::string& from, const std::string& to) override {
    events_.push_back({Call::kRename, from, openings_[from]});
    return ForwardingDisk::Rename(from, to);
  }
  kv::DiskError LockRange(kv::FileHandle file, std::uint64_t start, std::uint64_t length, int timeoutMs) override {
    Note(Call::kLock, file);
    return ForwardingDisk::LockRange(file, start, length, timeoutMs);
  }

 private:
  void Note(Call call, kv::FileHandle file) {
    const auto& [path, opening] = files_[file];
    events_.push_back({call, path, opening});
  }

  std::vector<Event> events_;
  std::map<std::string, int> openings_;
  std::map<kv::FileHandle, std::pair<std::string, int>> files_;
};

// Runs in the board's tree, as the binary would with it as its working directory.
class InTree {
 public:
  explicit InTree(const Tree& tree) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(tree.Root());
  }
  ~InTree() { std::filesystem::current_path(saved_); }
  InTree(const InTree&) = delete;
  InTree& operator=(const InTree&) = delete;

 private:
  std::filesystem::path saved_;
};

const kv::ClockReading kNow{2024, 3, 14, 14, 5, 9, 20};
const Bytes kDate = "03-14-2024", kTime = "14:05:09";
const Bytes kCommandLine = "1 kv userinfo.dat";

struct InProcessRun {
  Bytes out;
  int status = -1;
};

InProcessRun RunIn(const Board& board, kv::Disk& disk) {
  InTree inTree(board.tree);
  StringSink sink;
  InProcessRun run;
  {
    std::unique_ptr<kv::Console> console = kv::MakePlainConsole(sink);
    kv::Channels files(disk);
    kv::support::FixedClock clock(kNow);
    run.status = kv::RunKorvanel(kCommandLine, *console, files, clock, sink);
    console->Flush();
  }
  run.out = sink.bytes();
  return run;
}

enum class DatabaseAfter { kUnchanged, kUsed, kSlotCutShort };
enum class MenuAfter { kOld };

struct Injection {
  const char* name;
  void (*setup)(const Board&);
  Call call;
  const char* file;  // the call goes to the file whose path ends so
  int opening;       // on its first or second opening in the run; 0: either
  int err;
  size_t shortBy;  // kWrite: store all but this many bytes, then fail with err
  Stage stage;
  unsigned ticks;
  int code;
  Bytes message;
  DatabaseAfter database;
  MenuAfter menu;
  Bytes routeFailure;  // the line of a failure inside the route; empty: the record is logged
};

void PrintTo(const Injection& injection, std::ostream* out) { *out << injection.name; }

void Nothing(const Board&) {}
void NoCallerFile(const Board& board) { board.tree.Remove("userinfo.dat"); }
void StaleTemporaryMenu(const Board& board) { board.tree.Write("DOORS.BBS.KVTMP", "half a menu of a killed run"); }

const std::vector<Injection>& Cases() {
  static const std::vector<Injection> cases = {
      // 57: the device fails a read or a write.
      {"EioReadingTheConfiguration", Nothing, Call::kRead, "KORVANEL.CFG", 0, EIO, 0, Stage::kReading, 0, 57,
       "Device I/O error (KV\\KORVANEL.CFG)", DatabaseAfter::kUnchanged, MenuAfter::kOld, ""},
      {"EioReadingTheUsedSlot", Nothing, Call::kRead, "KORVANEL.DAT", 1, EIO, 0, Stage::kCalculating, 0, 57,
       "Device I/O error (KV\\KORVANEL.DAT)", DatabaseAfter::kUnchanged, MenuAfter::kOld, ""},
      {"EioWritingTheUsedSlot", Nothing, Call::kWrite, "KORVANEL.DAT", 1, EIO, 0, Stage::kUpdating, 0, 57,
       "Device I/O error (KV\\KORVANEL.DAT)", DatabaseAfter::kUnchanged, MenuAfter::kOld, ""},
      {"EioReadingTheHeaderInTheMenuPass", Nothing, Call::kRead, "KORVANEL.DAT", 2, EIO, 0, Stage::kMenu, 0, 57,
       "Device I/O error (KV\\KORVANEL.DAT)", DatabaseAfter::kUsed, MenuAfter::kOld, ""},
      // The new menu goes to DOORS.BBS.KVTMP: whatever fails there, the old menu stays whole.
      {"EioWritingTheMenu", Nothing, Call::kWrite, "DOORS.BBS.KVTMP", 0, EIO, 0, Stage::kMenu, 4, 57,
       "Device I/O error (DOORS.BBS)", DatabaseAfter::kUsed, MenuAfter::kOld, ""},
      {"EioEmptyingALeftTemporaryFile", StaleTemporaryMenu, Call::kTruncate, "DOORS.BBS.KVTMP", 0, EIO, 0, Stage::kMenu,
       0, 57, "Device I/O error (DOORS.BBS)", DatabaseAfter::kUsed, MenuAfter::kOld, ""},
      {"RenameRefused", Nothing, Call::kRename, "DOORS.BBS.KVTMP", 0, EIO, 0, Stage::kMenu, 4, 57,
       "Device I/O error (DOORS.BBS)", DatabaseAfter::kUsed, MenuAfter::kOld, ""},
      // A sync the device fails: the run says so and puts no menu in place it cannot vouch for.
      {"EioSyncingTheUsedSlot", Nothing, Call::kSync, "KORVANEL.DAT", 1, EIO, 0, Stage::kUpdating, 0, 57,
       "Device I/O error (KV\\KORVANEL.DAT)", DatabaseAfter::kUsed, MenuAfter::kOld, ""},
      {"EioSyncingTheMenu", Nothing, Call::kSync, "DOORS.BBS.KVTMP", 0, EIO, 0, Stage::kMenu, 4, 57,
       "Device I/O error (DOORS.BBS)", DatabaseAfter::kUsed, MenuAfter::kOld, ""},
      // 61: the disk fills part way through a write, which keeps what reached the disk.
      {"DiskFillsDuringTheSlotWrite", Nothing, Call::kWrite, "KORVANEL.DAT", 1, ENOSPC, 20, Stage::kUpdating, 0, 61,
       "Disk Full", DatabaseAfter::kSlotCutShort, MenuAfter::kOld, ""},
      {"DiskFillsDuringTheMenu", Nothing, Call::kWrite, "DOORS.BBS.KVTMP", 0, ENOSPC, 100, Stage::kMenu, 4, 61,
       "Disk Full", DatabaseAfter::kUsed, MenuAfter::kOld, ""},
      // 70: another node holds the lock past the wait (the real wait is the slow test's).
      {"SlotLockNotGiven", Nothing, Call::kLock, "KORVANEL.DAT", 1, EAGAIN, 0, Stage::kCalculating, 0, 70,
       kSlotLockMessage, DatabaseAfter::kUnchanged, MenuAfter::kOld, ""},
      {"MenuLockNotGivenLeavesTheOldMenuWhole", Nothing, Call::kLock, "DOORS.BBS.KVTMP", 0, EAGAIN, 0, Stage::kMenu, 0,
       70, kMenuLockMessage, DatabaseAfter::kUsed, MenuAfter::kOld, ""},
      // 67, 71, 72, 7: no handle (for the menu's new file), no medium, a medium of the wrong kind, no memory.
      {"NoHandleForTheMenu", Nothing, Call::kOpen, "DOORS.BBS.KVTMP", 0, EMFILE, 0, Stage::kMenu, 0, 67,
       "Too many files (DOORS.BBS)", DatabaseAfter::kUsed, MenuAfter::kOld, ""},
      {"NoMediumForTheConfiguration", Nothing, Call::kOpen, "KORVANEL.CFG", 0, ENOMEDIUM, 0, Stage::kReading, 0, 71,
       "Disk Not Ready", DatabaseAfter::kUnchanged, MenuAfter::kOld, ""},
      {"WrongMediumReadingTheCaller", Nothing, Call::kRead, "userinfo.dat", 0, EMEDIUMTYPE, 0, Stage::kReading, 0, 72,
       "Disk Media Error", DatabaseAfter::kUnchanged, MenuAfter::kOld, ""},
      {"NoMemoryOpeningTheDatabase", Nothing, Call::kOpen, "KORVANEL.DAT", 1, ENOMEM, 0, Stage::kCalculating, 0, 7,
       "Out of memory (KV\\KORVANEL.DAT)", DatabaseAfter::kUnchanged, MenuAfter::kOld, ""},

      // Failures inside the route, after a missing caller file (53).
      {"LogLockNotGiven", NoCallerFile, Call::kLock, "ERROR.LOG", 0, EAGAIN, 0, Stage::kReading, 0, 53,
       "File USERINFO.DAT not found", DatabaseAfter::kUnchanged, MenuAfter::kOld,
       "\r\nPermission denied while writing KV\\ERROR.LOG to report error 53 (USERINFO.DAT)\r\n"},
      {"DiskFillsWhileTheRecordIsWritten", NoCallerFile, Call::kWrite, "ERROR.LOG", 0, ENOSPC, 10, Stage::kReading, 0,
       53, "File USERINFO.DAT not found", DatabaseAfter::kUnchanged, MenuAfter::kOld,
       "\r\nDisk full while writing KV\\ERROR.LOG to report error 53 (USERINFO.DAT)\r\n"},
  };
  return cases;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The 1-based number of the call among all calls of its kind in the dry run; 0 if none.
int NumberOfCall(const std::vector<RecordingDisk::Event>& events, const Injection& injection) {
  int number = 0;
  for (const RecordingDisk::Event& event : events) {
    if (event.call != injection.call) continue;
    ++number;
    if (EndsWith(event.path, injection.file) && (injection.opening == 0 || event.opening == injection.opening)) {
      return number;
    }
  }
  return 0;
}

// Door 1 after its use at the fixed clock: 124 uses, stamp 14:05 on 03-14.
Bytes UsedSlot(const Board& board) {
  return Bytes("\x36\x00", 2) + Padded(board.doors[0].description, 25) + Padded(kCaller, 22) +
         Bytes{0, 1, 24, 14, 5, 3, 14};
}

class InjectionTest : public ::testing::TestWithParam<Injection> {};

TEST_P(InjectionTest, ReportsItsCodeAndLeavesTheFilesAsFarAsTheRunGot) {
  const Injection& injection = GetParam();

  // The dry run: the same board, nothing injected. Its menu is the whole menu of this run.
  Board dry;
  injection.setup(dry);
  RecordingDisk recording(kv::RealDisk());
  RunIn(dry, recording);
  const int nth = NumberOfCall(recording.events(), injection);
  ASSERT_GT(nth, 0) << "the dry run made no such call";

  Board board;
  injection.setup(board);
  const Bytes databaseBefore = board.Database();
  const auto othersBefore = [&] {
    auto files = board.tree.Snapshot();
    std::erase_if(files, [](const auto& e) {
      return e.first == "kv/KORVANEL.DAT" || e.first == "kv/ERROR.LOG" || e.first == "DOORS.BBS" ||
             e.first == "DOORS.BBS.KVTMP";
    });
    return files;
  };
  const auto others = othersBefore();

  kv::support::FaultyDisk faulty(kv::RealDisk());
  faulty.Inject(injection.call, kv::ErrorOfErrno(injection.err), nth, injection.shortBy);
  const InProcessRun run = RunIn(board, faulty);

  const bool routeFails = !injection.routeFailure.empty();
  EXPECT_EQ(run.status, routeFails ? 255 : 0);
  EXPECT_BYTES(ErrorOut(injection.stage, injection.message, injection.ticks) + injection.routeFailure, run.out);

  const Bytes record = LogRecord(injection.code, injection.message, kDate, kTime);
  if (!routeFails) {
    EXPECT_BYTES(record, board.Log());
  } else {
    // A record the disk took only part of is cut back off: whole or absent.
    EXPECT_BYTES("", board.Log());
  }

  Bytes used = databaseBefore;
  if (injection.database != DatabaseAfter::kUnchanged) used.replace(56, 56, UsedSlot(board));
  if (injection.database == DatabaseAfter::kSlotCutShort) {
    used = databaseBefore;
    used.replace(56, 56 - injection.shortBy, UsedSlot(board).substr(0, 56 - injection.shortBy));
  }
  EXPECT_BYTES(used, board.Database());

  switch (injection.menu) {
    case MenuAfter::kOld: EXPECT_BYTES(kOldMenu, board.tree.ReadIfAny("DOORS.BBS")); break;
  }
  // Nothing else is left behind: no temporary menu, no other file touched. A lock that is
  // not given leaves the temporary file to the node that holds it (the next pass reuses it).
  EXPECT_EQ(others, othersBefore());
  if (injection.call != Call::kLock) {
    EXPECT_FALSE(board.tree.Exists("DOORS.BBS.KVTMP"));
  }
}

INSTANTIATE_TEST_SUITE_P(Injected, InjectionTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Injection>& row) { return std::string(row.param.name); });

// The dry run itself is a normal run: the same console and files as the binary gives.
TEST(InProcessRun, WithoutFaultsEndsNormally) {
  Board board;
  RecordingDisk recording(kv::RealDisk());
  const InProcessRun run = RunIn(board, recording);
  EXPECT_EQ(run.status, 0);
  EXPECT_BYTES(NormalOut(4), run.out);
  Bytes used = board.InitialDatabase();
  used.replace(56, 56, UsedSlot(board));
  EXPECT_BYTES(used, board.Database());
  EXPECT_FALSE(board.tree.Exists("kv/ERROR.LOG"));
}

}  // namespace
}  // namespace hd
