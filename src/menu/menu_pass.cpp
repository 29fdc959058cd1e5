#include "menu/menu_pass.h"

#include "doordb/digits.h"
#include "doordb/slot.h"
#include "errors/failure.h"
#include "menu/page_layout.h"

namespace kv {
namespace {

constexpr int kRowsPerPage = 16;
constexpr std::size_t kDatabaseReadAhead = 256 * 1024;
constexpr std::size_t kMenuWriteBuffer = 1024 * 1024;

// A door text cut short (or a slot past the end of the file) is listed with what it holds,
// not with the fields of the door before it: blanks up to the popularity, zeros after.
void PadShortText(std::string& text) {
  if (text.size() < 47) text.resize(47, ' ');
  text.resize(kDoorRecordText, '\0');
}

}  // namespace

void GenerateMenu(Channels& files, const Configuration& config, std::string_view programDirectory,
                  Spinner& spinner, DoorRecord& record, std::string& currentFilePath) {
  currentFilePath = std::string(programDirectory) + "\\KORVANEL.DAT";
  files.Open(kRecordChannel, currentFilePath, OpenMode::kRandom);
  files.SetReadAhead(kRecordChannel, kDatabaseReadAhead);
  std::string text;
  ReadSlot(files, kRecordChannel, 1, text);
  const std::uint64_t doorCount = ReadDoorCount(text);

  currentFilePath = config.Line(2);
  files.Open(kMenuChannel, currentFilePath, OpenMode::kWrite);
  // Another node's pass may be writing the menu: wait for it, so the file holds one whole pass.
  files.Lock(kMenuChannel, 0, 0);
  files.Truncate(kMenuChannel, 0);
  files.SetWriteBuffer(kMenuChannel, kMenuWriteBuffer);

  std::string line = "@CLS@";
  std::uint64_t doorCounter = 0;
  int rowsOnPage = 0;
  WritePageHeader(line, config);
  for (;;) {
    files.Write(kMenuChannel, line);
    line.clear();
    spinner.TickSpinner();
    ++doorCounter;
    ReadSlot(files, kRecordChannel, static_cast<std::int64_t>(doorCounter + 1), text);
    if (text.size() < kDoorRecordText) PadShortText(text);
    DecodeDoorRecord(text, record);
    if (doorCounter >= doorCount) break;
    if (IsDeleted(text)) continue;
    try {
      WriteDoorRow(line, config, doorCounter, record);
    } catch (const Failure&) {
      files.Write(kMenuChannel, line);  // the file keeps the row as far as it got
      throw;
    }
    if (++rowsOnPage == kRowsPerPage) {
      rowsOnPage = 0;
      WriteTableBottom(line, config);
      WritePageBreak(line, config);
      WritePageHeader(line, config);
    }
  }
  WriteTableBottom(line, config);
  files.Write(kMenuChannel, line);
  files.Close(kRecordChannel);
  files.Close(kMenuChannel);
}

}  // namespace kv
