#include "inputs/caller_name.h"

#include "inputs/text_line.h"

namespace kv {
namespace {

constexpr std::size_t kCallerRecordBytes = 144;
constexpr std::size_t kNameOffset = 84;
constexpr std::size_t kNameBytes = 22;

}  // namespace

std::string ReadCallerName(Channels& files, std::string_view callerPath, BoardDialect dialect) {
  if (dialect == BoardDialect::kPcBoard) {
    // A missing PCBOARD.SYS is a wrong path on the door's command line: say so rather
    // than make an empty file of that name and record a blank caller.
    files.Open(kRecordChannel, callerPath, OpenMode::kRandom, Missing::kFail);
    char record[kCallerRecordBytes];
    files.ReadAt(kRecordChannel, 0, record, kCallerRecordBytes);
    files.Close(kRecordChannel);
    return std::string(record + kNameOffset, kNameBytes);
  }
  files.Open(kRecordChannel, callerPath, OpenMode::kRead);
  // Boards on Linux write their text drop files with bare line feeds.
  std::string name = TextLineReader(files, kRecordChannel).ReadTextLine(/*lineFeedEndsLine=*/true);
  files.Close(kRecordChannel);
  return name;
}

}  // namespace kv
