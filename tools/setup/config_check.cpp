#include "config_check.h"

#include <algorithm>
#include <array>
#include <optional>

#include "colour_macro.h"
#include "errors/code_table.h"
#include "errors/failure.h"
#include "inputs/board_dialect.h"
#include "inputs/configuration.h"
#include "inputs/text_line.h"
#include "line_ends.h"
#include "menu_target.h"
#include "platform/channels.h"
#include "platform/cp437.h"
#include "quoted.h"
#include "platform/disk.h"

namespace kv::setup {
namespace {

constexpr std::array<std::string_view, 12> kColourRoles = {
    "frame",        "heading \"Door\"", "heading \"Description\"", "heading \"Last User\"",
    "heading \"Popularity\"", "heading \"Last Access\"", "door number", "description",
    "last user",    "popularity",      "access time",             "access date"};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// The lines Korvanel would read (up to 15) and the raw bytes for the line-end check.
struct ConfigFile {
  std::vector<std::string> lines;
  std::string bytes;
  bool lineTooLong = false;  // the reading stopped at a line with no end in its first MiB
};

ConfigFile ReadConfigFile(const std::string& path) {
  ConfigFile file;
  Channels files(RealDisk());
  files.Open(kRecordChannel, path, OpenMode::kRead);
  TextLineReader reader(files, kRecordChannel);
  try {
    while (file.lines.size() < kConfigLineCount) file.lines.push_back(reader.ReadTextLine());
  } catch (const Failure& failure) {
    if (failure.code != code::kInputPastEnd) throw;
    file.lineTooLong = !reader.DataEnded();
  }
  files.Close(kRecordChannel);
  files.Open(kRecordChannel, path, OpenMode::kRead);
  for (int byte; (byte = files.ReadByte(kRecordChannel)) >= 0;) file.bytes += static_cast<char>(byte);
  files.Close(kRecordChannel);
  return file;
}

class ConfigChecker {
 public:
  ConfigChecker(const BoardPaths& paths, CheckReport& report) : paths_(paths), report_(report) {}

  void Run(const ConfigFile& file) {
    if (file.lineTooLong) {
      Problem("line " + std::to_string(file.lines.size() + 1) +
              " has no line end in its first MiB; Korvanel stops there with error 62");
    } else if (file.lines.size() < kConfigLineCount) {
      Problem("holds only " + std::to_string(file.lines.size()) + (file.lines.size() == 1 ? " line" : " lines") +
              "; Korvanel reads 15 and stops with error 62");
    }
    for (std::string& problem : LineEndProblems(file.bytes, kConfigLineCount)) Problem(std::move(problem));
    // Lines run together by line feeds alone say nothing useful until their ends are fixed.
    const bool runTogether = std::any_of(file.lines.begin(), file.lines.end(),
                                         [](const std::string& line) { return line.find('\n') != std::string::npos; });
    if (file.lines.empty() || runTogether) return;
    const BoardDialect dialect = CheckBoardType(file.lines[0]);
    if (file.lines.size() >= 2) CheckMenuPath(file.lines[1]);
    for (std::size_t i = 3; i < file.lines.size(); ++i) {
      if (std::optional<std::string> problem = ColourLineProblem(dialect, file.lines[i])) {
        Problem("line " + std::to_string(i + 1) + " (" + std::string(kColourRoles[i - 3]) + " colour): " + *problem);
      }
    }
    report_.facts = std::string(DialectOf(dialect).name);
    if (file.lines.size() >= 2) report_.facts += ", menu " + Cp437ToUtf8(file.lines[1]);
  }

 private:
  void Problem(std::string text) { report_.problems.push_back(std::move(text)); }

  // Korvanel itself knows only "PCB" and everything else, so a type that is neither PCB
  // nor a Wildcat name is reported. The macros are then checked for the board it seems to
  // mean: a "PCBOARD" line is a PCBoard whose macros are most likely right.
  BoardDialect CheckBoardType(std::string_view line) {
    const std::string type = Upper(line);
    if (type == DialectOf(BoardDialect::kPcBoard).typeName) return BoardDialect::kPcBoard;
    if (type == DialectOf(BoardDialect::kWildcat).typeName || type == "WILDCAT!" || type == "WC") {
      return BoardDialect::kWildcat;
    }
    if (type.empty()) {
      Problem("line 1: no board type; Korvanel takes that for Wildcat (write PCB or WILDCAT)");
    } else if (type.find("PCB") != std::string::npos) {
      Problem("line 1: board type " + QuotedCp437(line) + " selects Wildcat: only PCB, with nothing around it, selects PCBoard");
      return BoardDialect::kPcBoard;
    } else {
      Problem("line 1: board type " + QuotedCp437(line) + " is neither PCB nor WILDCAT; Korvanel takes it for Wildcat");
    }
    return BoardDialect::kWildcat;
  }

  void CheckMenuPath(const std::string& menu) {
    if (menu.empty()) {
      Problem("line 2: no menu file path (Korvanel stops with error 52)");
      return;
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
    }
  }

  const BoardPaths& paths_;
  CheckReport& report_;
};

}  // namespace

CheckReport CheckConfiguration(const BoardPaths& paths) {
  CheckReport report;
  report.path = paths.configuration;
  if (!Exists(paths.configuration)) {
    report.problems.push_back("no such file (create it with korvanel-setup init)");
    return report;
  }
  try {
    ConfigChecker(paths, report).Run(ReadConfigFile(paths.configuration));
  } catch (const Failure& failure) {
    report.problems.push_back("cannot read: " + StandardText(failure.code) + " (error " +
                              std::to_string(failure.code) + ")");
  }
  return report;
}

}  // namespace kv::setup
