#include "harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <thread>

#include <sys/syscall.h>

#include "platform/lock_rules.h"
#include "support/menu_model.h"

namespace fs = std::filesystem;

namespace hd {
namespace {

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Bytes TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

// ---- running the binary -------------------------------------------------------------------

const char* KorvanelSetupBinary() {
#ifdef KORVANEL_SETUP_BINARY
  return KORVANEL_SETUP_BINARY;
#else
  return nullptr;
#endif
}

const char* WindowsHolderBinary() {
#ifdef KORVANEL_WINDOWS_HOLDER
  return KORVANEL_WINDOWS_HOLDER;
#else
  return nullptr;
#endif
}

namespace {

// The number of the system call the process is in, or -1 when it runs, has ended or the
// system does not tell.
long SyscallOf(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return in >> number ? number : -1;
}

bool Ended(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

bool WaitUntilIn(const Started& started, std::initializer_list<long> syscalls, int windowsPauseMs) {
  if (kv::support::ProgramsForWindows()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(windowsPauseMs));
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kv::kLockWaitMs);
  while (std::chrono::steady_clock::now() < deadline && !Ended(started.pid)) {
    const long now = SyscallOf(started.pid);
    for (long wanted : syscalls) {
      if (now == wanted) return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // how often to look, not a verdict
  }
  return false;
}

}  // namespace

bool WaitUntilWaitingForALock(const Started& started) {
  return WaitUntilIn(started, {SYS_clock_nanosleep, SYS_nanosleep}, 400);
}

// A console that may wait is asked with poll before each write, so a stalled run waits there.
bool WaitUntilStalledWriting(const Started& started) {
#ifdef SYS_poll
  return WaitUntilIn(started, {SYS_write, SYS_writev, SYS_poll, SYS_ppoll}, 300);
#else
  return WaitUntilIn(started, {SYS_write, SYS_writev, SYS_ppoll}, 300);
#endif
}

long long ProgramLockStart(long long start) {
  return kv::support::ProgramsForWindows() ? static_cast<long long>(kv::kWindowsLockBase) + start : start;
}

HeldUnshared::HeldUnshared(const Tree& tree, const std::string& path) : tree_(tree) {
  RunOptions options;
  options.cwd = tree.Root();
  holder_ = StartProgram(WindowsHolderBinary(), {path, "holder.ready", "holder.release"}, options);
  for (int waited = 0; waited < 30'000 && !tree.Exists("holder.ready"); waited += 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(tree.Exists("holder.ready")) << "hold_file.exe did not take " << path;
}

HeldUnshared::~HeldUnshared() {
  tree_.Write("holder.release", "");
  const RunResult held = Finish(holder_);
  EXPECT_EQ(held.status, 0) << held.err;
  tree_.Remove("holder.ready");
  tree_.Remove("holder.release");
}

// ---- a board ------------------------------------------------------------------------------

std::vector<Door> NumberedDoors(unsigned count) {
  std::vector<Door> doors;
  for (unsigned n = 1; n <= count; ++n) {
    Door door;
    door.description = "Door number " + std::to_string(n);
    door.lastUser = "CALLER " + std::to_string(n % 97);
    door.popularity = n * 37 % 10000;
    door.hour = static_cast<int>(n % 24);
    door.minute = static_cast<int>(n % 60);
    door.month = static_cast<int>(1 + n % 12);
    door.day = static_cast<int>(1 + n % 28);
    doors.push_back(door);
  }
  return doors;
}

std::vector<Bytes> ConfigLines(const Bytes& menuPath) {
  const kv::support::Config config = kv::support::Config::DistinctColours(false, menuPath, "");
  return {config.lines.begin(), config.lines.end()};
}

Bytes ConfigText(const std::vector<Bytes>& lines) { return kv::support::CrLfLines(lines); }

Board::Board()
    : doors{{"Legend of the Red Dragon", "JANE DOE", 123, 9, 5, 12, 3},
            {"Trade Wars 2002", "SYSOP", 9999, 23, 59, 1, 31},
            {"DELETED", "", 0, 0, 0, 1, 1}} {
  WriteConfig("DOORS.BBS");
  tree.Write("kv/KORVANEL.DAT", InitialDatabase());
  tree.Write("userinfo.dat", kCaller + "\nSECOND LINE\n");
  tree.Write("DOORS.BBS", kOldMenu);
}

void Board::UseDoors(std::vector<Door> newDoors) {
  doors = std::move(newDoors);
  tree.Write("kv/KORVANEL.DAT", InitialDatabase());
}

Bytes Board::InitialDatabase() const { return hd::Database(static_cast<unsigned>(doors.size() + 1), doors); }

void Board::WriteConfig(const Bytes& menuPath) const {
  tree.Write("kv/KORVANEL.CFG", ConfigText(ConfigLines(menuPath)));
}

RunResult Board::Run(RunOptions options) const { return RunArgs({"1", "kv", "userinfo.dat"}, options); }

// ---- the menu file ------------------------------------------------------------------------

::testing::AssertionResult ParseMenu(const Bytes& menu, const std::vector<Bytes>& config, std::vector<unsigned>* rows) {
  rows->clear();
  if (menu.size() < 2 || menu.compare(menu.size() - 2, 2, "\r\n") != 0) {
    return ::testing::AssertionFailure() << "the menu (" << menu.size() << " bytes) does not end with a whole line: ..."
                                         << Escaped(menu.substr(menu.size() > 80 ? menu.size() - 80 : 0));
  }
  std::vector<Bytes> lines;
  for (std::size_t at = 0; at < menu.size();) {
    const std::size_t end = menu.find("\r\n", at);
    lines.push_back(menu.substr(at, end - at));
    at = end + 2;
  }
  const kv::support::MenuModel model(kv::support::Config::FromLines(config));
  const Bytes frame = config[3];
  const Bytes rowStart = frame + "\xB3" + config[9];
  const Bytes rowEnd = frame + "\xB3@0F@";
  const Bytes bottom = model.FrameLine('\xC0', '\xC1', '\xD9');
  auto fail = [&](std::size_t line, const char* what) {
    return ::testing::AssertionFailure() << "line " << line + 1 << " of " << lines.size() << ": " << what << ": "
                                         << Escaped(line < lines.size() ? lines[line] : "(end of file)");
  };
  std::size_t i = 0;
  for (bool firstPage = true;; firstPage = false) {
    const Bytes credit = (firstPage ? "@CLS@" : "") + Bytes("@NOPAUSE@@0C@Korvanel v2.3 - ");
    if (i >= lines.size() || lines[i].rfind(credit, 0) != 0) return fail(i, "not the first credit line");
    if (++i >= lines.size() || lines[i].rfind("@NOPAUSE@@03@Compiled ", 0) != 0)
      return fail(i, "not the second credit line");
    if (++i >= lines.size() || lines[i] != model.FrameLine('\xDA', '\xC2', '\xBF')) return fail(i, "not the table top");
    if (++i >= lines.size() || lines[i].find("Last Access") == Bytes::npos) return fail(i, "not the headings");
    if (++i >= lines.size() || lines[i] != model.FrameLine('\xC3', '\xC5', '\xB4')) return fail(i, "not the separator");
    ++i;
    int onPage = 0;
    while (i < lines.size() && lines[i].rfind(rowStart, 0) == 0) {
      const Bytes& row = lines[i];
      const Bytes number = row.substr(rowStart.size(), 4);
      const std::size_t digits = number.find_first_not_of(' ');
      if (number.size() != 4 || digits == Bytes::npos || !Digits(number.substr(digits)) || row.size() < rowEnd.size() ||
          row.compare(row.size() - rowEnd.size(), rowEnd.size(), rowEnd) != 0) {
        return fail(i, "not a whole door row");
      }
      rows->push_back(static_cast<unsigned>(std::stoul(number.substr(digits))));
      ++onPage;
      ++i;
    }
    if (onPage > 16) return fail(i - 1, "a page with more than 16 rows");
    if (i >= lines.size() || lines[i] != bottom) return fail(i, "not the table bottom");
    // A full last page ends the file: a page break comes only before a page with a door.
    if (++i == lines.size()) return ::testing::AssertionSuccess();
    if (onPage != 16) return fail(i, "more after a page that is not full");
    if (lines[i] != "@PAUSE@") return fail(i, "not the page break");
    if (i + 6 < lines.size() && lines[i + 6].rfind(rowStart, 0) != 0) return fail(i + 6, "an empty page");
    ++i;
  }
}

::testing::AssertionResult WholePass(const Bytes& menu, const std::vector<Bytes>& config,
                                     const std::vector<unsigned>& listed) {
  std::vector<unsigned> rows;
  ::testing::AssertionResult parsed = ParseMenu(menu, config, &rows);
  if (!parsed) return parsed;
  if (rows != listed) {
    return ::testing::AssertionFailure() << "the menu lists " << rows.size() << " doors, not the " << listed.size()
                                         << " expected";
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> TemporaryMenus(const Tree& tree) {
  // Names only: a test tree may hold a FIFO or a sparse file of many gigabytes.
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(tree.Root())) {
    const std::string name = entry.path().lexically_relative(tree.Root()).string();
    if (name.find(".KVTMP") != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// ---- ERROR.LOG and the clock --------------------------------------------------------------

std::vector<Bytes> ClockTexts(std::time_t from, std::time_t to) {
  std::vector<Bytes> texts;
  for (std::time_t t = from - 1; t <= to + 1; ++t) {
    struct tm utc = {};
    ::gmtime_r(&t, &utc);
    texts.push_back(TwoDigits(utc.tm_mon + 1) + "-" + TwoDigits(utc.tm_mday) + "-" +
                    std::to_string(utc.tm_year + 1900) + " " + TwoDigits(utc.tm_hour) + ":" + TwoDigits(utc.tm_min) +
                    ":" + TwoDigits(utc.tm_sec));
  }
  return texts;
}

::testing::AssertionResult HoldsOneNewRecord(const Bytes& log, const Bytes& before, int code, const Bytes& message,
                                             const RunResult& run) {
  if (log.compare(0, before.size(), before) != 0) {
    return ::testing::AssertionFailure() << "the log's earlier content changed: " << Escaped(log);
  }
  const Bytes added = log.substr(before.size());
  Bytes last;
  for (const Bytes& clock : ClockTexts(run.started, run.ended)) {
    last = LogRecord(code, message, clock.substr(0, 10), clock.substr(11));
    if (added == last) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the log got\n  " << Escaped(added) << "\nnot a record like\n  "
                                       << Escaped(last);
}

namespace {

// "MM-DD-YYYY HH:MM:SS  Error in Korvanel:  N": the code, or -1 for any other line.
int StampedCode(std::string_view line) {
  static constexpr std::string_view kWords = "  Error in Korvanel:  ";
  if (line.size() <= 19 + kWords.size() || line.substr(19, kWords.size()) != kWords) return -1;
  const std::string_view stamp = line.substr(0, 19);
  for (std::size_t at : {2u, 5u}) {
    if (stamp[at] != '-') return -1;
  }
  if (stamp[10] != ' ' || stamp[13] != ':' || stamp[16] != ':') return -1;
  for (auto [at, length] : {std::pair{0u, 2u}, {3u, 2u}, {6u, 4u}, {11u, 2u}, {14u, 2u}, {17u, 2u}}) {
    if (!Digits(stamp.substr(at, length))) return -1;
  }
  const std::string_view code = line.substr(19 + kWords.size());
  return Digits(code) && code.size() <= 5 ? std::stoi(std::string(code)) : -1;
}

}  // namespace

bool SplitRecords(const Bytes& log, std::vector<std::pair<int, Bytes>>* records) {
  const Bytes rule = Rule(40) + "\r\n";
  std::size_t at = 0;
  records->clear();
  while (at < log.size()) {
    if (log.compare(at, rule.size(), rule) != 0) return false;
    at += rule.size();
    const std::size_t stampEnd = log.find("\r\n", at);
    if (stampEnd == Bytes::npos) return false;
    const int code = StampedCode(std::string_view(log).substr(at, stampEnd - at));
    if (code < 0) return false;
    at = stampEnd + 2;
    const std::size_t messageEnd = log.find("\r\n", at);
    if (messageEnd == Bytes::npos) return false;
    const Bytes message = log.substr(at, messageEnd - at);
    if (message.find('\xC4') != Bytes::npos || message.find('\n') != Bytes::npos) return false;
    records->emplace_back(code, message);
    at = messageEnd + 2;
  }
  return true;
}

// ---- KORVANEL.DAT after a use -------------------------------------------------------------

::testing::AssertionResult UsedOnce(const Bytes& before, const Bytes& after, unsigned door, const Bytes& caller,
                                    const RunResult& run) {
  const std::size_t at = static_cast<std::size_t>(door) * 56;
  if (before.size() < at + 56) return ::testing::AssertionFailure() << "door " << door << " is not in the file";
  const Bytes old = before.substr(at + 2, 54);
  const unsigned popularity = static_cast<unsigned char>(old[47]) * 10000u +
                              static_cast<unsigned char>(old[48]) * 100u + static_cast<unsigned char>(old[49]);
  const unsigned count = popularity + 1;
  Bytes text = old.substr(0, 25) + Padded(caller, 22);
  for (unsigned digit : {count / 10000, count / 100 % 100, count % 100}) text += static_cast<char>(digit);
  for (const Bytes& clock : ClockTexts(run.started, run.ended)) {
    Bytes stamped = text;
    for (std::size_t position : {11u, 14u, 0u, 3u}) stamped += static_cast<char>(std::stoi(clock.substr(position, 2)));
    Bytes expected = before;
    expected.replace(at, 56, Bytes("\x36\x00", 2) + stamped);
    if (after == expected) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the database is not the old one with door " << door
                                       << " used once; its slot now holds " << Escaped(after.substr(at, 56));
}

}  // namespace hd
