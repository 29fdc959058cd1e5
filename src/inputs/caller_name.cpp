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

// The one table of the drop files known by name, in the order the tools list them.
struct KnownDropFile {
  DropFile file;
  std::string_view name;  // upper case; "x" in DORINFOx.DEF stands for the node's mark
};
constexpr KnownDropFile kKnownDropFiles[] = {
    {DropFile::kDoor32Sys, "DOOR32.SYS"}, {DropFile::kDoorSys, "DOOR.SYS"},       {DropFile::kDorinfo, "DORINFOx.DEF"},
    {DropFile::kChainTxt, "CHAIN.TXT"},   {DropFile::kPcboardSys, "PCBOARD.SYS"},
};

bool IsNodeMark(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// DORINFO1.DEF to DORINFO9.DEF for nodes 1 to 9, DORINFO0.DEF for node 10, letters beyond,
// and two digits or letters where the board counts the nodes in hex (DORINFO10.DEF, node 16).
bool IsDorinfoName(std::string_view upperName) {
  constexpr std::string_view kFront = "DORINFO", kBack = ".DEF";
  if (!upperName.starts_with(kFront) || !upperName.ends_with(kBack)) return false;
  if (upperName.size() < kFront.size() + kBack.size()) return false;
  const std::string_view mark = upperName.substr(kFront.size(), upperName.size() - kFront.size() - kBack.size());
  return (mark.size() == 1 || mark.size() == 2) && IsNodeMark(mark.front()) && IsNodeMark(mark.back());
}

}  // namespace

DropFile DropFileNamed(std::string_view callerPath) {
  std::string_view last = LastComponent(callerPath);
  // The file the system opens: DOS and Windows drop the blanks and dots that end a name
  // ("DOOR32.SYS " is DOOR32.SYS), and so does the Linux mapping.
  if (last.find_first_not_of('.') != std::string_view::npos) last = last.substr(0, last.find_last_not_of(". ") + 1);
  std::string name(last);
  MakeAsciiUpper(name);
  for (const KnownDropFile& known : kKnownDropFiles) {
    if (known.file == DropFile::kDorinfo ? IsDorinfoName(name) : name == known.name) return known.file;
  }
  return DropFile::kUnknown;
}

std::string_view DropFileName(DropFile file) {
  for (const KnownDropFile& known : kKnownDropFiles) {
    if (known.file == file) return known.name;
  }
  return "";
}

std::vector<DropFile> KnownDropFiles() {
  std::vector<DropFile> files;
  for (const KnownDropFile& known : kKnownDropFiles) files.push_back(known.file);
  return files;
}

std::string ReadCallerName(Channels& files, std::string_view callerPath, BoardDialect dialect, NameChoice choice) {
  const bool realName = choice == NameChoice::kRealName;
  switch (DropFileNamed(callerPath)) {
    case DropFile::kPcboardSys: return ReadPcboardRecordName(files, callerPath);
    case DropFile::kDoor32Sys: {
      // DOOR32.SYS revision 1 (11 lines): line 6 the user's real name, line 7 the handle.
      const std::vector<std::string> lines = ReadLines(files, callerPath, 7);
      return realName ? Either(lines, 6, 7) : Either(lines, 7, 6);
    }
    case DropFile::kDoorSys: {
      // GAP's DOOR.SYS (as wiki.synchro.net/ref:door.sys lays it out): line 10 the full
      // name; the 52-line form adds the alias as line 36. The 31-line form ends before it.
      // Synchronet's line 36 is its 8-byte chat handle, cut from the alias; its line 10 is
      // the name it shows itself (the alias, or the real name where the program asks for it).
      const std::vector<std::string> lines = ReadLines(files, callerPath, 36);
      const std::string& fullName = Line(lines, 10);
      const std::string alias = lines.size() >= 36 ? lines[35] : std::string();
      if (realName || dialect == BoardDialect::kSynchronet) return fullName.empty() ? alias : fullName;
      return alias.empty() ? fullName : alias;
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
    case DropFile::kUnknown: break;
  }
  if (dialect == BoardDialect::kPcBoard) return ReadPcboardRecordName(files, callerPath);
  files.Open(kRecordChannel, callerPath, OpenMode::kRead);
  // Boards on Linux write their text drop files with bare line feeds.
  std::string name = TextLineReader(files, kRecordChannel).ReadTextLine(/*lineFeedEndsLine=*/true);
  files.Close(kRecordChannel);
  return name;
}

}  // namespace kv
