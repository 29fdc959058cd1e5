#include "run/run_sequence.h"

#include <new>
#include <stdexcept>
#include <string>

#include "doordb/door_number.h"
#include "doordb/usage_update.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "files/run_files.h"
#include "inputs/caller_name.h"
#include "inputs/configuration.h"
#include "menu/menu_pass.h"
#include "run/command_tail.h"
#include "run/failure_route.h"
#include "run/status_display.h"

namespace kv {
namespace {

bool IsWholeNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Door number and program directory given the wrong way round ("KORVANEL C:\KV 1 ..."): the
// second field is a number and the first names a directory. Looked at only when the second
// field is a number, so no other run pays for it. Tells whether the first holds KORVANEL.CFG.
enum class Swapped { kNo, kDirectory, kProgramDirectory };

Swapped SwappedFields(Channels& files, const CommandTail& fields) {
  if (!IsWholeNumber(fields.programDirectory) || IsWholeNumber(fields.doorNumberText)) return Swapped::kNo;
  try {
    files.Open(kRecordChannel, ProgramFilePath(fields.doorNumberText, kConfigurationFileName), OpenMode::kRead);
    files.Close(kRecordChannel);
    return Swapped::kProgramDirectory;
  } catch (const Failure& failure) {
    files.CloseAll();
    return failure.code == code::kFileNotFound ? Swapped::kDirectory : Swapped::kNo;
  }
}

}  // namespace

int RunKorvanel(std::string_view commandLine, Console& console, Channels& files, Clock& clock, ByteSink& standardOutput,
                SystemLog* systemLog) {
  const std::string tail = TakeCommandTail(commandLine);
  CommandTail fields;
  int code = 0;
  std::string cause;
  std::string logDirectory;  // the program directory, unless the fields came swapped
  files.SetLockObserver([&console](bool held) { console.Hold(held); });
  // From here on every failure ends in the failure route.
  try {
    std::optional<CommandTail> split = SplitCommandTail(tail);
    if (!split) {
      ShowUsage(console);
      return 0;
    }
    fields = std::move(*split);
    logDirectory = fields.programDirectory;
    // Linux tells letter case apart: the files are looked up as the board spelled them
    // first, so a stale DOOR32.SYS beside the board's door32.sys is never the one read.
    if (const std::optional<CommandTail> typed = SplitCommandTail(TailAsTyped(commandLine))) {
      files.SpellAs(fields.programDirectory, typed->programDirectory);
      files.SpellAs(fields.callerInfoPath, typed->callerInfoPath);
      // A door number that may be the program directory given first (looked at below).
      if (IsWholeNumber(fields.programDirectory)) files.SpellAs(fields.doorNumberText, typed->doorNumberText);
    }

    ShowBanner(console);
    StatusLine(console, status::kReadingUserInformation);
    const Swapped swapped = SwappedFields(files, fields);
    if (swapped == Swapped::kProgramDirectory) logDirectory = fields.doorNumberText;  // where the sysop looks
    const Configuration config = [&] {
      try {
        return ReadConfiguration(files, fields.programDirectory);
      } catch (const Failure& failure) {
        if (swapped == Swapped::kNo || failure.code != code::kPathNotFound) throw;
        throw Failure{failure.code,
                      "the first field is the door number and the second the program directory: swap them, "
                      "KORVANEL " +
                          fields.programDirectory + " " + fields.doorNumberText + " " + fields.callerInfoPath};
      }
    }();
    const std::string callerName = ReadCallerName(files, fields.callerInfoPath, config.dialect,
                                                  config.realNames ? NameChoice::kRealName : NameChoice::kHandle);
    const float doorNumber = DoorNumberFromText(fields.doorNumberText);

    StatusLine(console, status::kCalculatingDoorUse);
    const std::optional<UsageUpdate> update =
        ComposeUsageUpdate(files, clock, fields.programDirectory, doorNumber, callerName);
    if (!update) {
      SetupMessage(console);
      return 0;
    }
    StatusLine(console, status::kUpdatingDatabase);
    WriteUsageUpdate(files, *update);

    Spinner spinner(console);
    spinner.BeginMenuStatus();
    GenerateMenu(files, config, fields.programDirectory, spinner, clock);
    spinner.ShowClosingLines();
    if (int closing = files.CloseAll()) Fail(closing);
    // A reader that takes no lock may have caught it half-written: the sysop hears of it.
    if (const std::string& menu = files.WrittenInPlace(); !menu.empty()) {
      NoteInLog(code::kPathFileAccessError, menu + " written in place: no whole replacement could be made",
                {console, files, clock, standardOutput, fields.programDirectory});
    }
    return 0;
  } catch (const Failure& failure) {
    code = failure.code;
    cause = failure.cause;
  } catch (const std::bad_alloc&) {
    code = code::kOutOfMemory;
  } catch (const std::length_error&) {
    code = code::kOutOfStringSpace;
  }
  return ReportFailure(code, {console, files, clock, standardOutput, logDirectory, cause, systemLog});
}

}  // namespace kv
