#include "run/failure_route.h"

#include <new>
#include <string>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "files/run_files.h"
#include "platform/cp437.h"

namespace kv {
namespace {

constexpr std::size_t kMarkSearchBytes = 128;

// Opens ERROR.LOG for appending. An old end-of-file mark in the log's last 128 bytes is
// cut away with everything behind it, so the new record starts where the mark stood and
// no stale bytes of an old tail survive behind it.
void OpenLog(Channels& files, const std::string& logPath) {
  files.Open(kLogChannel, logPath, OpenMode::kAppend);
  // Other nodes append too: the lock keeps the mark cut and the record one whole piece.
  files.Lock(kLogChannel, 0, 0);
  const std::uint64_t length = files.Length(kLogChannel);
  const std::uint64_t start = length > kMarkSearchBytes ? length - kMarkSearchBytes : 0;
  std::string tail(static_cast<std::size_t>(length - start), '\0');
  files.ReadAt(kLogChannel, start, tail.data(), tail.size());
  const std::size_t mark = tail.find('\x1A');
  if (mark != std::string::npos) files.Truncate(kLogChannel, start + mark);
}

}  // namespace

std::string LogRecord(int code, const ClockReading& now, std::string_view message) {
  std::string record(40, '\xC4');
  record += "\r\n";
  record += DateText(now);
  record += ' ';
  record += TimeText(now);
  record += "  Error in Korvanel:  ";
  record += std::to_string(code);
  record += "\r\n";
  // A control byte quoted from a path (a line feed, a 0x1A) must not break the record's
  // three lines or end the log early: it is written as a blank.
  for (char byte : message) {
    const auto value = static_cast<unsigned char>(byte);
    record += IsControlByte(value) ? ' ' : byte;
  }
  record += "\r\n";
  return record;
}

bool NoteInLog(int code, std::string_view message, const FailureContext& context) {
  try {
    OpenLog(context.files, ProgramFilePath(context.programDirectory, kErrorLogFileName));
    context.files.Write(kLogChannel, LogRecord(code, context.clock.Now(), message));
    context.files.Close(kLogChannel);
    return true;
  } catch (const Failure&) {
  } catch (const std::bad_alloc&) {
  }
  context.files.CloseAll();
  return false;
}

int ReportFailure(int code, const FailureContext& context) {
  const std::string logPath = ProgramFilePath(context.programDirectory, kErrorLogFileName);
  // The failure being reported, for the last line should the route itself fail.
  const int first = code;
  const std::string firstPath = context.files.CurrentPath();
  std::string where = " while writing " + logPath;
  try {
    const std::string message = MessageText(code, firstPath, context.cause);
    context.console.SetColour(colour::kLightRed, colour::kBlack);
    context.console.Write(kBullet);
    context.console.SetColour(colour::kLightCyan, colour::kBlack);
    context.console.WriteLine(" Error:  " + message);
    context.console.Flush();

    OpenLog(context.files, logPath);
    context.files.Write(kLogChannel, LogRecord(code, context.clock.Now(), message));
    context.files.Close(kLogChannel);

    where = " while closing the run's files";
    if (int closing = context.files.CloseAll()) Fail(closing);
    return 0;
  } catch (const Failure& inner) {
    code = inner.code;
    if (!inner.cause.empty()) where += " (" + inner.cause + ")";
  } catch (const std::bad_alloc&) {
    code = code::kOutOfMemory;
  }
  context.files.CloseAll();
  context.console.Flush();
  std::string line = StandardText(code) + where + " to report error " + std::to_string(first);
  if (!firstPath.empty() || !context.cause.empty()) {
    line +=
        " (" + firstPath + (firstPath.empty() || context.cause.empty() ? "" : ": ") + std::string(context.cause) + ")";
  }
  // Paths come from the command tail and the configuration: shown as the console shows text.
  const std::string shown = context.console.Shown(line);
  context.standardOutput.Put("\r\n" + shown + "\r\n");
  // The board may send standard output to /dev/null or to the caller: the system keeps it.
  if (context.systemLog != nullptr) context.systemLog->Error(shown);
  return 255;
}

}  // namespace kv
