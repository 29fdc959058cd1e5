// KORVANEL.CFG checked the way Korvanel reads it.

#include <algorithm>
#include <array>
#include <optional>

#include "check.h"
#include "colour_macro.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "inputs/board_dialect.h"
#include "inputs/caller_name.h"
#include "inputs/configuration.h"
#include "inputs/text_line.h"
#include "platform/ascii_case.h"
#include "files/channels.h"
#include "platform/cp437.h"
#include "platform/disk.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

std::string LineEndTally(std::size_t count, std::size_t lines) {
  std::string tally = "(";
  tally.append(std::to_string(count));
  tally.append(count == 1 ? " such line end" : " such line ends");
  tally.append(" in the first ").append(std::to_string(lines)).append(" lines)");
  return tally;
}

// Problems with the line ends of the first `lines` lines of `bytes`, as the raw bytes have
// them: a line feed or a carriage return alone, or an end-of-file mark (0x1A) before they
// are complete.
std::vector<std::string> LineEndProblems(const std::string& bytes, std::size_t lines) {
  std::size_t line = 1;
  std::size_t firstLf = 0, lfCount = 0, firstCr = 0, crCount = 0;
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < bytes.size() && line <= lines; ++i) {
    const char byte = bytes[i];
    if (byte == '\x1a') {
      problems.push_back("line " + std::to_string(line) +
                         " holds an end-of-file mark (0x1A): Korvanel reads nothing after it");
      break;
    }
    if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
    } else if (byte == '\r') {
      if (crCount++ == 0) firstCr = line;
    } else if (byte == '\n') {
      if (lfCount++ == 0) firstLf = line;
    } else {
      continue;
    }
    ++line;
  }
  if (lfCount > 0) {
    problems.push_back("line " + std::to_string(firstLf) + " ends with a line feed alone " +
                       LineEndTally(lfCount, lines) + ": Korvanel needs CR LF and reads such lines as one");
  }
  if (crCount > 0) {
    problems.push_back("line " + std::to_string(firstCr) + " ends with a carriage return alone " +
                       LineEndTally(crCount, lines) + ": lines end with CR LF");
  }
  return problems;
}

// The lines Korvanel would read (up to 15) and the raw bytes for the line-end check.
struct ConfigFile {
  std::vector<std::string> lines;
  std::string bytes;
  bool lineTooLong = false;  // the reading stopped at a line with no end in its first MiB
};

ConfigFile ReadConfigFile(Disk& disk, const std::string& path) {
  ConfigFile file;
  {
    ToolFile lines(disk, path, OpenMode::kRead);
    TextLineReader reader(lines.channels(), lines.channel());
    try {
      while (file.lines.size() < kConfigLineCount) file.lines.push_back(reader.ReadTextLine());
    } catch (const Failure& failure) {
      if (failure.code != code::kInputPastEnd) throw;
      file.lineTooLong = !reader.DataEnded();
    }
    lines.Close();
  }
  ToolFile bytes(disk, path, OpenMode::kRead);
  for (int byte; (byte = bytes.ReadByte()) >= 0;) file.bytes += static_cast<char>(byte);
  bytes.Close();
  return file;
}

std::string KnownDropFileNames() {
  std::string names;
  for (DropFile file : KnownDropFiles()) {
    if (!names.empty()) names += ", ";
    names += DropFileName(file);
  }
  return names;
}

// For a board type that names the software rather than its menu codes: the type to write.
std::string BoardSoftwareHint(std::string_view type) {
  const struct {
    std::string_view word, board, write;
  } kSoftware[] = {
      {"SBBS", "Synchronet", "SYNCHRONET"}, {"ENIGMA", "ENiGMA", "ANSI"}, {"TALISMAN", "Talisman", "ANSI"},
      {"VISION", "ViSiON/3", "ANSI"},       {"WWIV", "WWIV", "WWIV"},     {"ICYBOARD", "IcyBoard", "PCB"},
  };
  for (const auto& software : kSoftware) {
    if (type.find(software.word) != std::string_view::npos) {
      return " (for " + std::string(software.board) + ", write " + std::string(software.write) + ")";
    }
  }
  return "";
}

class ConfigChecker {
 public:
  ConfigChecker(const BoardPaths& paths, CheckReport& report) : paths_(paths), report_(report) {}

  void Run(const ConfigFile& file) {
    if (file.lineTooLong) {
      Problem("line " + std::to_string(file.lines.size() + 1) +
              " has no line end in its first MiB; Korvanel stops there with " + ErrorNumber(code::kInputPastEnd));
    } else if (file.lines.size() < kConfigLineCount) {
      Problem("holds only " + std::to_string(file.lines.size()) + (file.lines.size() == 1 ? " line" : " lines") +
              "; Korvanel reads 15 and stops with " + ErrorNumber(code::kInputPastEnd));
    }
    for (std::string& problem : LineEndProblems(file.bytes, kConfigLineCount)) Problem(std::move(problem));
    // Lines run together by line feeds alone say nothing useful until their ends are fixed.
    const bool runTogether = std::any_of(file.lines.begin(), file.lines.end(),
                                         [](const std::string& line) { return line.find('\n') != std::string::npos; });
    if (file.lines.empty() || runTogether) return;
    const BoardDialect dialect = CheckBoardType(file.lines[kBoardTypeLine - 1]);
    if (file.lines.size() >= kMenuPathLine) CheckMenuPath(file.lines[kMenuPathLine - 1]);
    for (std::size_t i = kFirstColourLine - 1; i < file.lines.size(); ++i) {
      const std::string_view role = ColourRoleName(RoleOfColourLine(static_cast<int>(i) + 1));
      const std::string line = "line " + std::to_string(i + 1) + " (" + std::string(role) + " colour): ";
      if (std::optional<std::string> problem = ColourLineProblem(dialect, file.lines[i])) {
        Problem(line + *problem);
      } else if (!DialectOf(dialect).showsBrightBackgrounds && LeavesBrightBackground(dialect, file.lines[i])) {
        report_.warnings.push_back(line + QuotedCp437(file.lines[i]) + " sets a background of 8 to 15, which " +
                                   std::string(DialectOf(dialect).name) +
                                   " drops without a colour: this part keeps the background before it (use a "
                                   "background of 0 to 7, such as " +
                                   ColourMacro(dialect, 0, 0xB) + ")");
      }
    }
    WarnOfAnotherBoardsFiles(dialect, file.lines);
    report_.facts = std::string(DialectOf(dialect).name);
    if (file.lines.size() >= kMenuPathLine) report_.facts += ", menu " + Cp437ToUtf8(file.lines[kMenuPathLine - 1]);
    if (dialect != BoardDialect::kPcBoard && dialect != BoardDialect::kWildcat) {
      // These boards write drop files PCBoard and Wildcat never did; Korvanel knows them by name.
      report_.facts += "; caller files read by name: " + KnownDropFileNames() + ", any other by its first line";
    }
  }

 private:
  void Problem(std::string text) { report_.problems.push_back(std::move(text)); }

  // Every colour line in one other board's codes: the configuration is that board's, and
  // line 1 names the wrong one. Its drop file is most likely one Korvanel knows by name.
  void WarnOfAnotherBoardsFiles(BoardDialect dialect, const std::vector<std::string>& lines) {
    if (lines.size() < kConfigLineCount) return;
    for (BoardDialect other : kBoardDialects) {
      // A board that writes its colours alike (ANSI, WWIV) is told by line 1 alone.
      if (other == dialect || SameColourCodes(other, dialect)) continue;
      const bool allOther = std::all_of(lines.begin() + 3, lines.end(), [&](const std::string& line) {
        const std::optional<MacroColours> macro = ColourMacroAt(other, line);
        return macro && macro->bytes == line.size();
      });
      if (!allOther) continue;
      const DialectTable& board = DialectOf(other);
      report_.warnings.push_back("lines 4 to 15 are " + std::string(board.name) + " colour macros: for a " +
                                 std::string(board.name) + " board write " + std::string(board.typeName) +
                                 " on line 1 (korvanel-setup config --board " + std::string(board.optionName) +
                                 "); on every board Korvanel reads the caller's name from " + KnownDropFileNames() +
                                 " by their names");
      return;
    }
  }

  // Korvanel knows "PCB", "ANSI", "MYSTIC", "SYNCHRONET", "WWIV" and takes everything else for
  // Wildcat, so a type that is none of these nor a Wildcat name is reported. The macros are
  // then checked for the board it seems to mean: a "PCBOARD" line is a PCBoard whose macros
  // are most likely right.
  BoardDialect CheckBoardType(std::string_view line) {
    const std::string type = AsciiUpper(line);
    if (type == DialectOf(BoardDialect::kWildcat).typeName || type == "WILDCAT!" || type == "WC") {
      return BoardDialect::kWildcat;
    }
    for (BoardDialect dialect : kBoardDialects) {
      if (dialect != BoardDialect::kWildcat && type == DialectOf(dialect).typeName) return dialect;
    }
    if (type.empty()) {
      Problem("line 1: no board type; Korvanel takes that for Wildcat (write PCB or WILDCAT)");
      return BoardDialect::kWildcat;
    }
    for (BoardDialect dialect : kBoardDialects) {
      const DialectTable& meant = DialectOf(dialect);
      if (dialect == BoardDialect::kWildcat || type.find(meant.typeName) == std::string::npos) continue;
      Problem("line 1: board type " + QuotedCp437(line) + " selects Wildcat: only " + std::string(meant.typeName) +
              ", with nothing around it, selects " + std::string(meant.name));
      return dialect;
    }
    Problem("line 1: board type " + QuotedCp437(line) + " is neither PCB nor WILDCAT; Korvanel takes it for Wildcat" +
            BoardSoftwareHint(type));
    return BoardDialect::kWildcat;
  }

  void CheckMenuPath(const std::string& menu) {
    if (menu.empty()) {
      Problem("line 2: no menu file path (Korvanel stops with " + ErrorNumber(code::kBadFileNameOrNumber) + ")");
      return;
    }
    // Blanks and dots at the end are dropped, on every system, as DOS and Windows drop them.
    const std::size_t kept = menu.find_last_not_of(". ");
    const bool dotsOnly = menu.find_first_not_of('.') == std::string::npos;
    if (!dotsOnly && kept != std::string::npos && kept + 1 < menu.size() && menu[kept] != '\\' && menu[kept] != '/') {
      report_.warnings.push_back("line 2: " + QuotedCp437(menu) +
                                 " ends with blanks or dots, which Korvanel drops as DOS and Windows do: the menu "
                                 "is " +
                                 QuotedCp437(menu.substr(0, kept + 1)) + "; write it so");
    }
    // Korvanel takes a relative path from its working directory, and so does this check.
    if (IsRelativeMenuPath(menu)) {
      report_.warnings.push_back("line 2: " + QuotedCp437(menu) +
                                 " is relative, so where the menu goes depends on the directory the board starts "
                                 "Korvanel in (from here: " +
                                 Quoted(AbsoluteMenuPath(CurrentDirectory(), Cp437ToUtf8(menu))) +
                                 "); an absolute path does not");
    }
    if (std::optional<std::string> problem = MenuTargetProblem(paths_, menu, Cp437ToUtf8(menu))) {
      Problem("line 2: " + *problem);
    } else if (std::optional<std::string> tooLong = TemporaryMenuNameProblem(*paths_.disk, menu)) {
      Problem("line 2: " + *tooLong);
    }
  }

  const BoardPaths& paths_;
  CheckReport& report_;
};

}  // namespace

CheckReport CheckConfiguration(const BoardPaths& paths) {
  Disk& disk = *paths.disk;
  return CheckFile(disk, paths.configuration, [&](CheckReport& report) {
    ConfigChecker(paths, report).Run(ReadConfigFile(disk, paths.configuration));
  });
}

}  // namespace kv::setup
