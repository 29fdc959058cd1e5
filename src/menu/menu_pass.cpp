#include "menu/menu_pass.h"

#include "doordb/database_format.h"
#include "doordb/door_record.h"
#include "doordb/slot.h"
#include "errors/failure.h"
#include "inputs/board_dialect.h"
#include "menu/page_layout.h"
#include "menu/sauce_record.h"
#include "files/run_files.h"

namespace kv {
namespace {

constexpr int kRowsPerPage = 16;
constexpr std::size_t kDatabaseReadAhead = 256 * 1024;
constexpr std::size_t kMenuBuffer = 512 * 1024;

// A door text cut short (or a slot past the end of the file) is listed with what it holds,
// not with the fields of the door before it: blanks up to the popularity, zeros after.
void PadShortText(std::string& text) {
  if (text.size() < kPopularityField.at) text.resize(kPopularityField.at, ' ');
  text.resize(kDoorRecordText, '\0');
}

// A colour line that leaves a bright background written as blink: the SAUCE record then
// asks for iCE colours, so that viewers draw the background rather than blinking.
bool BrightBackgrounds(const Configuration& config) {
  for (int line = kFirstColourLine; line <= kConfigLineCount; ++line) {
    if (LeavesBrightBackground(config.dialect, config.Line(line))) return true;
  }
  return false;
}

}  // namespace

void GenerateMenu(Channels& files, const Configuration& config, std::string_view programDirectory,
                  MenuProgress& progress, Clock& clock) {
  files.Open(kRecordChannel, ProgramFilePath(programDirectory, kDatabaseFileName), OpenMode::kRandom);
  std::string text;
  ReadSlot(files, kRecordChannel, kHeaderSlot, text);
  const std::uint64_t doorCount = ReadDoorCount(text);

  // The menu must never land on another file of the run, not even on the log that a
  // failure of this very pass would append to.
  files.Protect(ProgramFilePath(programDirectory, kErrorLogFileName));
  // Written aside and put in place whole: a reader sees the old menu or the new one. The
  // open waits for another node's pass, so the file holds one whole pass.
  files.Open(kMenuChannel, config.Line(kMenuPathLine), OpenMode::kReplace);
  // The doors are read in large blocks only now, after the wait for the lock, so the
  // pass lists them as they are when it holds the menu, not as they were before.
  files.SetReadAhead(kRecordChannel, kDatabaseReadAhead);
  files.SetWriteBuffer(kMenuChannel, 1);  // the pass buffers its lines itself

  // On a failure nothing more is written: the unfinished menu is dropped with its
  // temporary file, and the old one stays as it was.
  const DialectTable& dialect = DialectOf(config.dialect);
  const PageLayout layout(config);
  DoorRecord record;
  std::string out;
  out.reserve(kMenuBuffer);
  out += dialect.clearScreenMacro;
  out += dialect.filePauseOff;
  std::uint64_t doorCounter = 0;
  int rowsOnPage = 0;
  bool pageFull = false;
  // What the SAUCE record of a board that wants one counts: bytes and lines of the file.
  std::uint64_t bytesWritten = 0;
  std::uint64_t lines = PageLayout::kHeaderLines;
  layout.WritePageHeader(out);
  for (;;) {
    progress.TickSpinner();
    ++doorCounter;
    ReadSlot(files, kRecordChannel, SlotOfDoor(static_cast<std::int64_t>(doorCounter)), text);
    if (text.size() < kDoorRecordText) PadShortText(text);
    DecodeDoorRecord(text, record);
    if (doorCounter >= doorCount) break;
    if (IsDeleted(text)) continue;
    // A new page only once there is a door to put on it: no empty last page.
    if (pageFull) {
      pageFull = false;
      layout.WritePageBreak(out);
      layout.WritePageHeader(out);
      lines += layout.PageBreakLines() + PageLayout::kHeaderLines;
    }
    layout.WriteDoorRow(out, doorCounter, record);
    ++lines;
    if (++rowsOnPage == kRowsPerPage) {
      rowsOnPage = 0;
      pageFull = true;
      layout.WriteTableBottom(out);
      ++lines;
    }
    if (out.size() >= kMenuBuffer - kMenuBuffer / 8) {
      files.Write(kMenuChannel, out);
      bytesWritten += out.size();
      out.clear();
    }
  }
  if (!pageFull) {
    layout.WriteTableBottom(out);
    ++lines;
  }
  if (dialect.endsWithSauce) {
    out += SauceRecord(bytesWritten + out.size(), lines, clock.Now(), BrightBackgrounds(config));
  }
  files.Write(kMenuChannel, out);
  files.Close(kRecordChannel);
  files.Close(kMenuChannel);
}

}  // namespace kv
