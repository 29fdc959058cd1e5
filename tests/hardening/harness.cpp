#include "harness.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace hd {
namespace {

std::atomic<unsigned> treeCounter{0};

// The file's bytes; empty for a missing file or one that is not a regular file.
Bytes Slurp(const std::string& path) {
  std::error_code ignored;
  if (!fs::is_regular_file(path, ignored)) return {};
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Bytes TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

// ---- bytes --------------------------------------------------------------------------------

Bytes Rule(std::size_t n) { return Bytes(n, '\xC4'); }

Bytes Padded(std::string_view text, std::size_t n) {
  Bytes out(text.substr(0, n));
  out.resize(n, ' ');
  return out;
}

std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

::testing::AssertionResult SameBytes(const char* expectedExpr, const char* actualExpr,
                                     const Bytes& expected, const Bytes& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const std::size_t from = at > 40 ? at - 40 : 0;
  return ::testing::AssertionFailure()
         << actualExpr << " differs from " << expectedExpr << " at byte " << at << " (sizes "
         << expected.size() << " and " << actual.size() << ")\n  expected: ..."
         << Escaped(expected.substr(from, 120)) << "\n  actual:   ..." << Escaped(actual.substr(from, 120));
}

// ---- a temporary tree ---------------------------------------------------------------------

Tree::Tree() {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    unsigned tag = (static_cast<unsigned>(::getpid()) << 12) ^ (treeCounter++ * 2654435761u) ^
                   static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(attempt);
    char name[32];
    std::snprintf(name, sizeof name, "/tmp/kvhd-%08x", tag);
    if (::mkdir(name, 0755) == 0) {
      ::chmod(name, 0755);
      root_ = name;
      return;
    }
    if (errno != EEXIST) break;
  }
  throw std::runtime_error("cannot create a temporary directory under /tmp");
}

Tree::~Tree() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void Tree::MakeDir(const std::string& relative, unsigned mode) const {
  fs::create_directories(Path(relative));
  ::chmod(Path(relative).c_str(), static_cast<mode_t>(mode));
}

void Tree::Write(const std::string& relative, const Bytes& content, unsigned mode) const {
  {
    std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) ADD_FAILURE() << "cannot write fixture " << Path(relative);
  }
  ::chmod(Path(relative).c_str(), static_cast<mode_t>(mode));
}

Bytes Tree::Read(const std::string& relative) const { return Slurp(Path(relative)); }

bool Tree::Exists(const std::string& relative) const {
  struct stat info;
  return ::lstat(Path(relative).c_str(), &info) == 0;
}

void Tree::Remove(const std::string& relative) const { ::unlink(Path(relative).c_str()); }

void Tree::Chmod(const std::string& relative, unsigned mode) const {
  ::chmod(Path(relative).c_str(), static_cast<mode_t>(mode));
}

std::vector<std::pair<std::string, Bytes>> Tree::Snapshot() const {
  std::vector<std::pair<std::string, Bytes>> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    std::string name = fs::relative(entry.path(), root_).string();
    if (entry.is_directory()) {
      entries.emplace_back(name + "/", Bytes());
    } else if (entry.is_regular_file()) {
      entries.emplace_back(name, Slurp(entry.path().string()));
    } else {
      entries.emplace_back(name + "@", Bytes());  // a socket or other special file
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// ---- running the binary -------------------------------------------------------------------

const char* KorvanelBinary() { return KORVANEL_BINARY; }

const char* KorvanelSetupBinary() {
#ifdef KORVANEL_SETUP_BINARY
  return KORVANEL_SETUP_BINARY;
#else
  return nullptr;
#endif
}

bool CanDropPrivileges() {
  if (::geteuid() != 0) return true;
  return OnPath("setpriv") && ::getpwnam("nobody") != nullptr && ::getgrnam("nogroup") != nullptr;
}

bool CanWriteProtect() {
  static const bool can = [] {
    if (!OnPath("unshare") || !OnPath("mount")) return false;
    return std::system("unshare -m sh -c 'mount --bind /tmp /tmp && mount -o remount,bind,ro /tmp' "
                       ">/dev/null 2>&1") == 0;
  }();
  return can;
}

Started StartKorvanel(const std::vector<std::string>& args, const RunOptions& options) {
  return StartProgram(KorvanelBinary(), args, options);
}

Started StartProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  Started started;
  char outName[] = "/tmp/kvhd-out-XXXXXX";
  char errName[] = "/tmp/kvhd-err-XXXXXX";
  int outFd = ::mkostemp(outName, O_CLOEXEC);
  int errFd = ::mkostemp(errName, O_CLOEXEC);
  if (outFd < 0 || errFd < 0) throw std::runtime_error("mkostemp failed");
  ::fchmod(outFd, 0666);
  ::fchmod(errFd, 0666);

  std::vector<std::string> argv;
  if (options.dropPrivileges && ::geteuid() == 0) {
    argv.insert(argv.end(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  }
  if (!options.writeProtect.empty()) {
    // The bind mount lives only as long as the run's mount namespace.
    argv.insert(argv.end(), {"unshare", "-m", "sh", "-c",
                             "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"",
                             options.writeProtect});
  }
  if (options.fileLimit > 0) {
    argv.insert(argv.end(), {"sh", "-c", "ulimit -n " + std::to_string(options.fileLimit) + " && exec \"$@\"", "sh"});
  }
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> rawArgv;
  for (std::string& arg : argv) rawArgv.push_back(arg.data());
  rawArgv.push_back(nullptr);

  const int stdoutFd = options.stdoutFd >= 0 ? options.stdoutFd : outFd;
  started.started = std::time(nullptr);
  started.timeoutSeconds = options.timeoutSeconds;
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int nullFd = ::open("/dev/null", O_RDONLY);
    if (nullFd < 0 || ::dup2(nullFd, 0) < 0 || ::dup2(stdoutFd, 1) < 0 || ::dup2(errFd, 2) < 0) _exit(120);
    // Only the three standard descriptors reach the program, so a handle limit means
    // exactly what it says.
    ::close_range(3, ~0u, 0);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) _exit(121);
    ::setenv("TZ", "UTC", 1);
    if (options.fileSizeLimit > 0) {
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
    }
    for (int fd : options.closedDescriptors) ::close(fd);
    ::execvp(rawArgv[0], rawArgv.data());
    _exit(122);
  }
  ::close(outFd);
  ::close(errFd);
  started.pid = child;
  if (options.stdoutFd >= 0) {
    ::unlink(outName);
  } else {
    started.outPath = outName;
  }
  started.errPath = errName;
  return started;
}

RunResult Finish(const Started& started) {
  RunResult result;
  int status = 0;
  bool collected = false;
  if (started.timeoutSeconds > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(started.timeoutSeconds);
    for (;;) {
      if (::waitpid(started.pid, &status, WNOHANG) == started.pid) {
        collected = true;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        result.hung = true;
        ::kill(started.pid, SIGKILL);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (!collected) {
    while (::waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  result.started = started.started;
  result.ended = std::time(nullptr);
  result.out = Slurp(started.outPath);
  result.err = Slurp(started.errPath);
  if (!started.outPath.empty()) ::unlink(started.outPath.c_str());
  ::unlink(started.errPath.c_str());
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.status = 128 + WTERMSIG(status);
  }
  if (result.status >= 120 && result.status <= 122) {
    ADD_FAILURE() << "could not start korvanel (child status " << result.status << ")";
  }
  return result;
}

RunResult RunKorvanel(const std::vector<std::string>& args, const RunOptions& options) {
  return Finish(StartKorvanel(args, options));
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  return Finish(StartProgram(program, args, options));
}

// ---- a board ------------------------------------------------------------------------------

Bytes DoorText(const Door& door) {
  Bytes text = Padded(door.description, 25) + Padded(door.lastUser, 22);
  const unsigned p = door.popularity;
  for (unsigned digit : {p / 10000, p / 100 % 100, p % 100}) text += static_cast<char>(digit);
  for (int byte : {door.hour, door.minute, door.month, door.day}) text += static_cast<char>(byte);
  return text;
}

Bytes HeaderText(unsigned count) {
  return Bytes{static_cast<char>(count / 100), static_cast<char>(count % 100)} + "KORVANEL DOOR DATABASE";
}

Bytes Slot(const Bytes& text) {
  Bytes slot{static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8)};
  slot += text;
  slot.resize(56, '\0');
  return slot;
}

Bytes Database(unsigned count, const std::vector<Door>& doors) {
  Bytes out = Slot(HeaderText(count));
  for (const Door& door : doors) out += Slot(DoorText(door));
  return out;
}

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
  std::vector<Bytes> lines{"WILDCAT", menuPath, ""};
  for (int n = 4; n <= 15; ++n) {
    char macro[8];
    std::snprintf(macro, sizeof macro, "@1%X@", n);
    lines.push_back(macro);
  }
  return lines;
}

Bytes ConfigText(const std::vector<Bytes>& lines) {
  Bytes out;
  for (const Bytes& line : lines) out += line + "\r\n";
  return out;
}

Board::Board()
    : doors{{"Legend of the Red Dragon", "JANE DOE", 123, 9, 5, 12, 3},
            {"Trade Wars 2002", "SYSOP", 9999, 23, 59, 1, 31},
            {"DELETED", "", 0, 0, 0, 1, 1}} {
  tree.MakeDir("kv");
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

RunResult Board::RunArgs(const std::vector<std::string>& args, RunOptions options) const {
  if (options.cwd.empty()) options.cwd = tree.Root();
  return RunKorvanel(args, options);
}

// ---- what a run shows ---------------------------------------------------------------------

Screen& Screen::Write(const Bytes& text) {
  const std::size_t room = column_ >= 80 ? 0 : 80 - column_;
  if (column_ != 0 && text.size() > room) {
    out_ += "\r\n";
    column_ = 0;
  }
  out_ += text;
  column_ += text.size();
  return *this;
}

Screen& Screen::WriteLine(const Bytes& text) {
  Write(text);
  out_ += "\r\n";
  column_ = 0;
  return *this;
}

Screen& Screen::Raw(const Bytes& bytes) {
  out_ += bytes;
  return *this;
}

Bytes Banner() {
  return "\r\nKorvanel v2.3\r\n(c) 2026 The Korvanel developers\r\n" + Rule(40) +
         "\r\nRecords every door use and rewrites the doors menu\r\n"
         "Runs unattended: reads no keys, logs failures to ERROR.LOG\r\n" +
         Rule(40) + "\r\n";
}

namespace {

Screen UpTo(Stage stage, unsigned ticks) {
  Screen screen;
  screen.Raw(Banner());
  screen.Write("  \xFE").WriteLine(" Reading User Information...");
  if (stage == Stage::kReading) return screen;
  screen.Write("  \xFE").WriteLine(" Calculating Door Use...");
  if (stage == Stage::kCalculating) return screen;
  screen.Write("  \xFE").WriteLine(" UpDating DataBase...");
  if (stage == Stage::kUpdating) return screen;
  screen.Write("  \xFE").Write(" Creating DOORS Menu for BBS...  ");
  static const char kTurn[] = {'\\', '|', '/', '-'};
  for (unsigned i = 0; i < ticks; ++i) screen.Write(Bytes(1, kTurn[i % 4]));
  return screen;
}

}  // namespace

Bytes ErrorOut(Stage stage, const Bytes& message, unsigned ticks) {
  Screen screen = UpTo(stage, ticks);
  screen.Write("  \xFE").WriteLine(" Error:  " + message);
  return screen.Out();
}

Bytes NormalOut(unsigned ticks) {
  Screen screen = UpTo(Stage::kMenu, ticks);
  screen.Write(" ").WriteLine("");
  screen.Write("  \xFE").WriteLine(" Done.");
  screen.WriteLine(Rule(40));
  return screen.Out();
}

// ---- the menu file ------------------------------------------------------------------------

namespace {

// A frame line of the table: its ends and the joints between the five columns.
Bytes FrameLine(const Bytes& colour, char left, char joint, char right) {
  Bytes line = colour + left;
  const std::size_t widths[] = {4, 25, 23, 10, 11};
  for (std::size_t i = 0; i < 5; ++i) line += Rule(widths[i]) + (i < 4 ? joint : right);
  return line + "@0F@";  // the Wildcat reset macro
}

}  // namespace

::testing::AssertionResult ParseMenu(const Bytes& menu, const std::vector<Bytes>& config,
                                     std::vector<unsigned>* rows) {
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
  const Bytes frame = config[3];
  const Bytes rowStart = frame + "\xB3" + config[9];
  const Bytes rowEnd = frame + "\xB3@0F@";
  const Bytes bottom = FrameLine(frame, '\xC0', '\xC1', '\xD9');
  auto fail = [&](std::size_t line, const char* what) {
    return ::testing::AssertionFailure() << "line " << line + 1 << " of " << lines.size() << ": " << what << ": "
                                         << Escaped(line < lines.size() ? lines[line] : "(end of file)");
  };
  std::size_t i = 0;
  for (bool firstPage = true;; firstPage = false) {
    const Bytes credit = (firstPage ? "@CLS@" : "") + Bytes("@NOPAUSE@@0C@Korvanel v2.3 - ");
    if (i >= lines.size() || lines[i].rfind(credit, 0) != 0) return fail(i, "not the first credit line");
    if (++i >= lines.size() || lines[i].rfind("@NOPAUSE@@03@Compiled ", 0) != 0) return fail(i, "not the second credit line");
    if (++i >= lines.size() || lines[i] != FrameLine(frame, '\xDA', '\xC2', '\xBF')) return fail(i, "not the table top");
    if (++i >= lines.size() || lines[i].find("Last Access") == Bytes::npos) return fail(i, "not the headings");
    if (++i >= lines.size() || lines[i] != FrameLine(frame, '\xC3', '\xC5', '\xB4')) return fail(i, "not the separator");
    ++i;
    int onPage = 0;
    while (i < lines.size() && lines[i].rfind(rowStart, 0) == 0) {
      const Bytes& row = lines[i];
      const Bytes number = row.substr(rowStart.size(), 4);
      const std::size_t digits = number.find_first_not_of(' ');
      if (number.size() != 4 || digits == Bytes::npos || !Digits(number.substr(digits)) ||
          row.size() < rowEnd.size() || row.compare(row.size() - rowEnd.size(), rowEnd.size(), rowEnd) != 0) {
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
    return ::testing::AssertionFailure() << "the menu lists " << rows.size() << " doors, not the "
                                         << listed.size() << " expected";
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> TemporaryMenus(const Tree& tree) {
  // Names only: a test tree may hold a FIFO or a sparse file of many gigabytes.
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(tree.Root())) {
    const std::string name = fs::relative(entry.path(), tree.Root()).string();
    if (name.find(".KVTMP") != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// ---- ERROR.LOG and the clock --------------------------------------------------------------

Bytes LogRecord(int code, const Bytes& message, const Bytes& date, const Bytes& time) {
  return Rule(40) + "\r\n" + date + " " + time + "  Error in Korvanel:  " + std::to_string(code) + "\r\n" +
         message + "\r\n";
}

std::vector<Bytes> ClockTexts(std::time_t from, std::time_t to) {
  std::vector<Bytes> texts;
  for (std::time_t t = from - 1; t <= to + 1; ++t) {
    struct tm utc = {};
    ::gmtime_r(&t, &utc);
    texts.push_back(TwoDigits(utc.tm_mon + 1) + "-" + TwoDigits(utc.tm_mday) + "-" +
                    std::to_string(utc.tm_year + 1900) + " " + TwoDigits(utc.tm_hour) + ":" +
                    TwoDigits(utc.tm_min) + ":" + TwoDigits(utc.tm_sec));
  }
  return texts;
}

::testing::AssertionResult HoldsOneNewRecord(const Bytes& log, const Bytes& before, int code,
                                             const Bytes& message, const RunResult& run) {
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

::testing::AssertionResult UsedOnce(const Bytes& before, const Bytes& after, unsigned door,
                                    const Bytes& caller, const RunResult& run) {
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
