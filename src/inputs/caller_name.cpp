#include "inputs/caller_name.h"

#include <vector>

#include "errors/code_table.h"
#include "errors/failure.h"
#include "inputs/text_line.h"
#include "platform/ascii_case.h"

namespace kv {
namespace {

constexpr std::size_t kCallerRecordBytes = 144;
constexpr std::size_t kNameOffset = 84;
constexpr std::size_t kNameBytes = 22;

std::string ReadPcboardRecordName(Channels& files, std::string_view callerPath) {
  // A missing PCBOARD.SYS is a wrong path on the door's command line: say so rather
  // than make an empty file of that name and record a blank caller.
  files.Open(kRecordChannel, callerPath, OpenMode::kRandom, Missing::kFail);
  char record[kCallerRecordBytes];
  files.ReadAt(kRecordChannel, 0, record, kCallerRecordBytes);
  files.Close(kRecordChannel);
  return std::string(record + kNameOffset, kNameBytes);
}

// The last component of a path as the board wrote it: after the last "\", "/" or drive colon.
std::string_view LastComponent(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The first `count` lines of a text drop file (fewer when it ends before), each with its
// trailing blanks dropped. Boards end these lines with CR LF, LF alone (on Linux) or CR
// alone, and some mix them in one file.
std::vector<std::string> ReadLines(Channels& files, std::string_view callerPath, std::size_t count) {
  files.Open(kRecordChannel, callerPath, OpenMode::kRead);
  TextLineReader reader(files, kRecordChannel);
  std::vector<std::string> lines;
  try {
    while (lines.size() < count) lines.push_back(reader.ReadTextLine(/*lineFeedEndsLine=*/true));
  } catch (const Failure& failure) {
    if (failure.code != code::kInputPastEnd || !reader.DataEnded()) throw;
  }
  files.Close(kRecordChannel);
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

// Line `number` (from 1); a file too short to hold it is code 62, as a short file always is.
const std::string& Line(const std::vector<std::string>& lines, std::size_t number) {
  if (lines.size() < number) Fail(code::kInputPastEnd);
  return lines[number - 1];
}

// The preferred line, or the other one when the preferred is empty.
std::string Either(const std::vector<std::string>& lines, std::size_t preferred, std::size_t other) {
  const std::string& first = Line(lines, preferred);
  return first.empty() ? Line(lines, other) : first;
}

}  // namespace

DropFile DropFileNamed(std::string_view callerPath) {
  std::string name(LastComponent(callerPath));
  MakeAsciiUpper(name);
  if (name == "PCBOARD.SYS") return DropFile::kPcboardSys;
  if (name == "DOOR32.SYS") return DropFile::kDoor32Sys;
  if (name == "DOOR.SYS") return DropFile::kDoorSys;
  if (name == "CHAIN.TXT") return DropFile::kChainTxt;
  // DORINFO1.DEF to DORINFO9.DEF for nodes 1 to 9, DORINFO0.DEF for node 10 and letters
  // beyond: one digit or letter.
  const bool nodeMark = name.size() == 12 && ((name[7] >= '0' && name[7] <= '9') || (name[7] >= 'A' && name[7] <= 'Z'));
  if (nodeMark && name.starts_with("DORINFO") && name.ends_with(".DEF")) return DropFile::kDorinfo;
  return DropFile::kUnknown;
}

std::string_view DropFileName(DropFile file) {
  switch (file) {
    case DropFile::kPcboardSys: return "PCBOARD.SYS";
    case DropFile::kDoor32Sys: return "DOOR32.SYS";
    case DropFile::kDoorSys: return "DOOR.SYS";
    case DropFile::kDorinfo: return "DORINFOx.DEF";
    case DropFile::kChainTxt: return "CHAIN.TXT";
    case DropFile::kUnknown: break;
  }
  return "";
}

std::string ReadCallerName(Channels& files, std::string_view callerPath, BoardDialect dialect, NameChoice choice) {
  const bool realName = choice == NameChoice::kRealName;
  switch (DropFileNamed(callerPath)) {
    case DropFile::kPcboardSys:
      return ReadPcboardRecordName(files, callerPath);
    case DropFile::kDoor32Sys: {
      // DOOR32.SYS revision 1 (11 lines): line 6 the user's real name, line 7 the handle.
      const std::vector<std::string> lines = ReadLines(files, callerPath, 7);
      return realName ? Either(lines, 6, 7) : Either(lines, 7, 6);
    }
    case DropFile::kDoorSys: {
      // GAP's DOOR.SYS (as wiki.synchro.net/ref:door.sys lays it out): line 10 the full
      // name; the 52-line form adds the alias as line 36. The 31-line form ends before it.
      const std::vector<std::string> lines = ReadLines(files, callerPath, 36);
      const std::string& fullName = Line(lines, 10);
      if (realName || lines.size() < 36 || lines[35].empty()) return fullName;
      return lines[35];
    }
    case DropFile::kDorinfo: {
      // RBBS's DORINFOx.DEF (13 lines, wiki.synchro.net/ref:dorinfo1.def): line 7 the
      // caller's first name, line 8 the last name. It holds no handle.
      const std::vector<std::string> lines = ReadLines(files, callerPath, 8);
      const std::string& last = Line(lines, 8);
      return last.empty() ? lines[6] : lines[6] + " " + last;
    }
    case DropFile::kChainTxt: {
      // WWIV's CHAIN.TXT (wiki.synchro.net/ref:chain.txt): line 2 the handle, line 3 the
      // real name.
      const std::vector<std::string> lines = ReadLines(files, callerPath, 3);
      return realName ? Either(lines, 3, 2) : Either(lines, 2, 3);
    }
    case DropFile::kUnknown:
      break;
  }
  if (dialect == BoardDialect::kPcBoard) return ReadPcboardRecordName(files, callerPath);
  files.Open(kRecordChannel, callerPath, OpenMode::kRead);
  // Boards on Linux write their text drop files with bare line feeds.
  std::string name = TextLineReader(files, kRecordChannel).ReadTextLine(/*lineFeedEndsLine=*/true);
  files.Close(kRecordChannel);
  return name;
}

}  // namespace kv
