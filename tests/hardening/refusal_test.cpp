// Every refusal of the file system that Linux can be made to give for real, each on a board
// of its own: the error line on the console, the ERROR.LOG record, the exit status, and the
// database either as it was or with the door's use recorded, as far as the run got.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace hd {
namespace {

enum class DatabaseAfter {
  kUnchanged,  // the run failed before it wrote the used door's slot
  kUsed,       // the failure came after the usage update: door 1 used once
  kNotAFile,   // there is no database file to compare (the tree snapshot covers it)
};

struct Refusal {
  const char* name;
  void (*setup)(const Board&);
  std::vector<std::string> args;  // empty: "1 kv userinfo.dat"
  RunOptions options;
  Stage stage;
  unsigned ticks;  // spinner characters before the error line
  int code;
  Bytes message;
  DatabaseAfter database;
  Bytes routeFailure;  // the line of a failure inside the route; empty: the log gets the record
};

void Nothing(const Board&) {}

RunOptions Unprivileged() {
  RunOptions options;
  options.dropPrivileges = true;
  return options;
}

RunOptions WriteProtected(const std::string& path) {
  RunOptions options;
  options.writeProtect = path;
  return options;
}

RunOptions WithHandles(int limit) {
  RunOptions options;
  options.fileLimit = limit;
  return options;
}

void BindSocket(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// A path of 25 components of 200 bytes: each one a good name, the whole longer than Linux takes.
Bytes OverlongPath() {
  Bytes path;
  for (int i = 0; i < 25; ++i) path += Bytes(200, 'M') + "\\";
  return path + "DOORS.BBS";
}

const Bytes kOldLog = LogRecord(53, "File KV\\KORVANEL.CFG not found", "01-02-2023", "03:04:05");

const std::vector<Refusal>& Cases() {
  static const std::vector<Refusal> cases = {
      // 76: a directory named in the path does not exist.
      {"CallerFileInMissingDirectory",
       Nothing,
       {"1", "kv", "nodir/userinfo.dat"},
       {},
       Stage::kReading,
       0,
       76,
       "Path Not Found",
       DatabaseAfter::kUnchanged,
       ""},
      {"MenuInMissingDirectory",
       [](const Board& b) { b.WriteConfig("NODIR\\DOORS.BBS"); },
       {},
       {},
       Stage::kMenu,
       0,
       76,
       "Path Not Found",
       DatabaseAfter::kUsed,
       ""},
      // 75: a directory where a file should be.
      {"ConfigurationIsADirectory",
       [](const Board& b) {
         b.tree.Remove("kv/KORVANEL.CFG");
         b.tree.MakeDir("kv/KORVANEL.CFG");
       },
       {},
       {},
       Stage::kReading,
       0,
       75,
       "Path/File Access Error",
       DatabaseAfter::kUnchanged,
       ""},
      {"DatabaseIsADirectory",
       [](const Board& b) {
         b.tree.Remove("kv/KORVANEL.DAT");
         b.tree.MakeDir("kv/KORVANEL.DAT");
       },
       {},
       {},
       Stage::kCalculating,
       0,
       75,
       "Path/File Access Error",
       DatabaseAfter::kNotAFile,
       ""},
      {"MenuIsADirectory",
       [](const Board& b) {
         b.tree.MakeDir("menudir");
         b.WriteConfig("MENUDIR");
       },
       {},
       {},
       Stage::kMenu,
       0,
       75,
       "Path/File Access Error",
       DatabaseAfter::kUsed,
       ""},
      // 61: the disk fills while the menu is written (all four slots read, then the flush).
      {"MenuIsDevFull",
       [](const Board& b) { b.WriteConfig("/dev/full"); },
       {},
       {},
       Stage::kMenu,
       4,
       61,
       "Disk Full",
       DatabaseAfter::kUsed,
       ""},
      // 75: a database that can only be read fails at the write, after " UpDating DataBase...".
      {"ReadOnlyDatabase",
       [](const Board& b) {
         b.tree.Chmod("kv", 0777);
         b.tree.Chmod("kv/KORVANEL.DAT", 0444);
       },
       {},
       Unprivileged(),
       Stage::kUpdating,
       0,
       75,
       "Path/File Access Error",
       DatabaseAfter::kUnchanged,
       ""},
      // 70: a write-protected disk. The database opens (for reading, as its write is refused)
      // and the refusal comes with the write; the menu cannot be opened for writing at all.
      {"DatabaseOnWriteProtectedDisk",
       Nothing,
       {},
       WriteProtected("kv/KORVANEL.DAT"),
       Stage::kUpdating,
       0,
       70,
       "Permission Denied (KV\\KORVANEL.DAT: its file system is read-only: remount it read-write)",
       DatabaseAfter::kUnchanged,
       ""},
      {"MenuOnWriteProtectedDisk",
       Nothing,
       {},
       WriteProtected("DOORS.BBS"),
       Stage::kMenu,
       0,
       70,
       "Permission Denied (DOORS.BBS: its file system is read-only: remount it read-write)",
       DatabaseAfter::kUsed,
       ""},
      // The whole program directory read-only: nothing can be logged either.
      {"ProgramDirectoryOnWriteProtectedDisk",
       Nothing,
       {},
       WriteProtected("kv"),
       Stage::kUpdating,
       0,
       70,
       "Permission Denied (KV\\KORVANEL.DAT: its file system is read-only: remount it read-write)",
       DatabaseAfter::kUnchanged,
       "\r\nPermission denied while writing KV\\ERROR.LOG (its file system is read-only: remount it read-write) to "
       "report error 70 (KV\\KORVANEL.DAT: its file system is read-only: remount it read-write)\r\n"},
      // 55: the menu path names the database the pass holds open; it is not emptied.
      {"MenuNamesTheDatabase",
       [](const Board& b) { b.WriteConfig("KV\\KORVANEL.DAT"); },
       {},
       {},
       Stage::kMenu,
       0,
       55,
       "File already open (KV\\KORVANEL.DAT)",
       DatabaseAfter::kUsed,
       ""},
      // 64: a name Linux does not take, one component over 255 bytes or the whole path too long.
      {"CallerNameComponentTooLong",
       Nothing,
       {"1", "kv", Bytes(300, 'u')},
       {},
       Stage::kReading,
       0,
       64,
       "Bad file name specified",
       DatabaseAfter::kUnchanged,
       ""},
      {"MenuPathTooLong",
       [](const Board& b) { b.WriteConfig(OverlongPath()); },
       {},
       {},
       Stage::kMenu,
       0,
       64,
       "Bad file name specified",
       DatabaseAfter::kUsed,
       ""},
      // 67: a socket is no file a menu can be written to; it is refused, not opened.
      {"MenuIsASocket",
       [](const Board& b) {
         BindSocket(b.tree.Path("doors.sock"));
         b.WriteConfig("DOORS.SOCK");
       },
       {},
       {},
       Stage::kMenu,
       0,
       67,
       "Too many files (DOORS.SOCK)",
       DatabaseAfter::kUsed,
       ""},
      // 52 and 53, the two refusals of a name before anything is opened.
      {"EmptyMenuPath",
       [](const Board& b) { b.WriteConfig(""); },
       {},
       {},
       Stage::kMenu,
       0,
       52,
       "Bad FileName or Number",
       DatabaseAfter::kUsed,
       ""},
      {"MissingConfiguration",
       [](const Board& b) { b.tree.Remove("kv/KORVANEL.CFG"); },
       {},
       {},
       Stage::kReading,
       0,
       53,
       "File KV\\KORVANEL.CFG not found",
       DatabaseAfter::kUnchanged,
       ""},

      // Failures inside the route: no record, exit status 255, one plain line.
      {"MissingProgramDirectory",
       Nothing,
       {"1", "nope", "userinfo.dat"},
       {},
       Stage::kReading,
       0,
       76,
       "Path Not Found",
       DatabaseAfter::kUnchanged,
       "\r\nPath not found while writing NOPE\\ERROR.LOG to report error 76 (NOPE\\KORVANEL.CFG)\r\n"},
      {"ReadOnlyLog",
       [](const Board& b) {
         b.tree.Chmod("kv", 0777);
         b.tree.Chmod("kv/KORVANEL.DAT", 0666);
         b.tree.Write("kv/ERROR.LOG", kOldLog, 0444);
         b.WriteConfig("NODIR\\DOORS.BBS");
       },
       {},
       Unprivileged(),
       Stage::kMenu,
       0,
       76,
       "Path Not Found",
       DatabaseAfter::kUsed,
       "\r\nPath/File access error while writing KV\\ERROR.LOG to report error 76 (NODIR\\DOORS.BBS)\r\n"},
      {"LogIsADirectory",
       [](const Board& b) {
         b.tree.MakeDir("kv/ERROR.LOG");
         b.tree.Remove("kv/KORVANEL.CFG");
       },
       {},
       {},
       Stage::kReading,
       0,
       53,
       "File KV\\KORVANEL.CFG not found",
       DatabaseAfter::kUnchanged,
       "\r\nPath/File access error while writing KV\\ERROR.LOG to report error 53 (KV\\KORVANEL.CFG)\r\n"},
      // 67: no file handle left. The loader needs a fourth handle for the libraries, so the
      // fewest a run can start with is four: enough for one file at a time, and the first
      // open that finds none is the menu's, while the pass holds the database on the fourth.
      // The log then needs one more.
      {"NoHandleForTheMenu",
       Nothing,
       {},
       WithHandles(4),
       Stage::kMenu,
       0,
       67,
       "Too many files (DOORS.BBS)",
       DatabaseAfter::kUsed,
       "\r\nToo many files while writing KV\\ERROR.LOG to report error 67 (DOORS.BBS)\r\n"},
  };
  return cases;
}

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

// UBSan tests whether memory can be read through a pipe; with no handle left for the pipe it
// takes every object for unreadable and reports a vptr it could not check. Only stderr made
// of such reports (with their stack frames and summary) is that shortage: any other report
// is a real one, and fails the test.
bool OnlyHandleShortageReports(const Bytes& err) {
  std::vector<Bytes> lines;
  for (std::size_t start = 0, end; start < err.size(); start = end + 1) {
    end = err.find('\n', start);
    if (end == Bytes::npos) end = err.size();
    lines.push_back(err.substr(start, end - start));
  }
  std::size_t reports = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Bytes& line = lines[i];
    if (line.find(": runtime error: member access within address ") != Bytes::npos &&
        line.find(" which does not point to an object of type ") != Bytes::npos && i + 2 < lines.size() &&
        lines[i + 1].ends_with(": note: object has invalid vptr") && lines[i + 2] == "<memory cannot be printed>") {
      ++reports;
      i += 2;
    } else if (!line.empty() && !line.starts_with("    #") &&
               !line.starts_with("SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior ")) {
      return false;
    }
  }
  return reports > 0;
}

// Everything in the tree but the database and the log.
std::vector<std::pair<std::string, Bytes>> OtherFiles(const Board& board) {
  std::vector<std::pair<std::string, Bytes>> files = board.tree.Snapshot();
  std::erase_if(files,
                [](const auto& entry) { return entry.first == "kv/KORVANEL.DAT" || entry.first == "kv/ERROR.LOG"; });
  return files;
}

TEST_P(RefusalTest, ReportsItsCodeAndLeavesTheFilesAsFarAsTheRunGot) {
  const Refusal& refusal = GetParam();
  if (refusal.options.dropPrivileges) REQUIRE_UNPRIVILEGED_RUNS();
  if (!refusal.options.writeProtect.empty()) REQUIRE_WRITE_PROTECT();
  SKIP_UNLESS_RUN_CAN_BE_MADE(refusal.options);
  Board board;
  refusal.setup(board);
  const Bytes databaseBefore = board.Database();
  const Bytes logBefore = board.Log();
  const auto othersBefore = OtherFiles(board);

  const RunResult run =
      refusal.args.empty() ? board.Run(refusal.options) : board.RunArgs(refusal.args, refusal.options);

  if (refusal.options.fileLimit > 0 && OnlyHandleShortageReports(run.err)) {
    GTEST_SKIP() << "the sanitizer runtime in this build needs file handles of its own: " << run.err;
  }
  const bool routeFails = !refusal.routeFailure.empty();
  EXPECT_EQ(run.status, routeFails ? 255 : 0) << run.err;
  EXPECT_BYTES(ErrorOut(refusal.stage, refusal.message, refusal.ticks) + refusal.routeFailure, run.out);
  if (routeFails) {
    EXPECT_BYTES(logBefore, board.Log());
  } else {
    EXPECT_TRUE(HoldsOneNewRecord(board.Log(), logBefore, refusal.code, refusal.message, run));
  }
  switch (refusal.database) {
    case DatabaseAfter::kUnchanged: EXPECT_BYTES(databaseBefore, board.Database()); break;
    case DatabaseAfter::kUsed: EXPECT_TRUE(UsedOnce(databaseBefore, board.Database(), 1, kCaller, run)); break;
    case DatabaseAfter::kNotAFile: break;
  }
  // The old menu, the caller file and the configuration are untouched; nothing was created.
  EXPECT_EQ(othersBefore, OtherFiles(board));
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace hd
