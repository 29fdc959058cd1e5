// config: KORVANEL.CFG changed without touching KORVANEL.DAT. Every line it is not told to
// change is kept byte for byte, and every line is written with CR LF whatever end it had,
// into a new file beside the old one that then takes its place, as the menu is replaced: a
// run reading the configuration meanwhile finds the old file or the new one, never half.

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board_config.h"
#include "board_options.h"
#include "board_paths.h"
#include "colour_macro.h"
#include "command_line.h"
#include "errors/failure.h"
#include "inputs/board_dialect.h"
#include "inputs/configuration.h"
#include "platform/ascii_case.h"
#include "files/channels.h"
#include "platform/cp437.h"
#include "platform/disk.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "setup_error.h"

namespace kv::setup {
namespace {

// The file cut into lines at any line end (CR LF, CR or LF alone), up to an end-of-file mark.
struct SplitFile {
  std::vector<std::string> lines;
  std::size_t lineFeedsAlone = 0;
  std::size_t returnsAlone = 0;
  bool lastLineUnended = false;
  std::optional<std::size_t> bytesAfterMark;  // set when a 0x1A ended the data
};

SplitFile SplitLines(std::string_view bytes) {
  SplitFile file;
  std::string line;
  bool inLine = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    if (byte == '\x1a') {
      file.bytesAfterMark = bytes.size() - i - 1;
      break;
    }
    if (byte == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++i;
      } else {
        ++file.returnsAlone;
      }
    } else if (byte == '\n') {
      ++file.lineFeedsAlone;
    } else {
      line += byte;
      inLine = true;
      continue;
    }
    file.lines.push_back(std::move(line));
    line.clear();
    inLine = false;
  }
  if (inLine) {
    file.lines.push_back(std::move(line));
    file.lastLineUnended = true;
  }
  return file;
}

// The board a line 1 selects, as the run reads it.
BoardDialect DialectOfTypeLine(std::string_view line) { return DialectOfBoardType(AsciiUpper(line)); }

struct ColourChange {
  std::size_t line;
  std::string macro;
};

// --colour N=MACRO, N a colour line of KORVANEL.CFG.
ColourChange ColourArgument(const std::string& value) {
  const std::size_t equals = value.find('=');
  const std::string number = value.substr(0, equals);
  const bool digits =
      !number.empty() && number.size() <= 2 && number.find_first_not_of("0123456789") == std::string::npos;
  const std::size_t line = digits ? std::stoul(number) : 0;
  if (equals == std::string::npos || line < kFirstColourLine || line > kConfigLineCount) {
    UsageError("--colour takes N=MACRO with N a colour line from 4 to 15, not \"" + value + "\"");
  }
  std::string macro = value.substr(equals + 1);
  if (macro.find_first_of(std::string_view("\r\n\x1a\0", 4)) != std::string::npos) {
    UsageError("the --colour macro holds a line end, an end-of-file mark or a NUL byte");
  }
  return {line, macro};
}

std::string Lines(std::size_t first, std::size_t last) {
  return first == last ? "line " + std::to_string(first)
                       : "lines " + std::to_string(first) + " to " + std::to_string(last);
}

std::string Plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

class ConfigEdit {
 public:
  explicit ConfigEdit(SplitFile file) : file_(std::move(file)), lines_(file_.lines) {}

  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<std::string>& changes() const { return changes_; }
  bool HasLine(std::size_t number) const { return lines_.size() >= number; }
  std::string& Line(std::size_t number) { return lines_[number - 1]; }

  // Lines 3 to 15 a short file lacks, as init writes them for the board.
  void Complete(BoardDialect dialect) {
    if (lines_.size() >= kConfigLineCount) return;
    const SplitFile fresh = SplitLines(ConfigurationText(dialect, ""));
    const std::size_t first = lines_.size() + 1;
    for (std::size_t i = lines_.size(); i < kConfigLineCount; ++i) lines_.push_back(fresh.lines[i]);
    changes_.push_back(Lines(first, kConfigLineCount) + " added, as init writes them");
  }

  void Set(std::size_t number, const std::string& value, const std::string& what) {
    std::string& line = Line(number);
    if (line == value) return;
    changes_.push_back("line " + std::to_string(number) + ": " + what + " " + QuotedCp437(value) + " (was " +
                       QuotedCp437(line) + ")");
    line = value;
  }

  // A colour line that is exactly one macro of the board it was written for gets the
  // new board's form of the same colours; a line --colour sets is left to it.
  void ConvertColours(BoardDialect from, BoardDialect to, const std::vector<ColourChange>& given) {
    std::size_t converted = 0;
    for (std::size_t number = kFirstColourLine; number <= kConfigLineCount; ++number) {
      bool set = false;
      for (const ColourChange& change : given) set = set || change.line == number;
      std::string& line = Line(number);
      if (set) continue;
      const std::optional<MacroColours> colours = ColourMacroAt(from, line);
      if (!colours || colours->bytes != line.size()) continue;
      const std::string macro = ColourMacro(to, colours->background, colours->foreground);
      if (macro == line) continue;
      line = macro;
      ++converted;
    }
    if (converted > 0) {
      changes_.push_back(Plural(converted, "colour line", "colour lines") + " of 4 to 15 written as " +
                         std::string(DialectOf(to).name) + " writes colour macros (" +
                         QuotedCp437(ColourMacro(to, 0, 0xB)) + ")");
    }
  }

  void RepairLineEnds() {
    std::vector<std::string> repairs;
    if (file_.lineFeedsAlone > 0) repairs.push_back(Plural(file_.lineFeedsAlone, "line feed", "line feeds") + " alone");
    if (file_.returnsAlone > 0) {
      repairs.push_back(Plural(file_.returnsAlone, "carriage return", "carriage returns") + " alone");
    }
    if (!repairs.empty()) {
      changes_.push_back("line ends: " + repairs[0] + (repairs.size() > 1 ? " and " + repairs[1] : "") + " made CR LF");
    }
    if (file_.lastLineUnended) {
      changes_.push_back("line " + std::to_string(file_.lines.size()) + " given the CR LF it lacked");
    }
    if (file_.bytesAfterMark) {
      changes_.push_back("the end-of-file mark (0x1A) after line " + std::to_string(file_.lines.size()) + " left out" +
                         (*file_.bytesAfterMark > 0 ? ", with the " + Plural(*file_.bytesAfterMark, "byte", "bytes") +
                                                          " after it, which Korvanel never read"
                                                    : ""));
    }
  }

  std::string Text() const {
    std::string text;
    for (const std::string& line : lines_) text.append(line).append("\r\n");
    return text;
  }

 private:
  SplitFile file_;
  std::vector<std::string> lines_;
  std::vector<std::string> changes_;
};

// Every line but the unused ones a menu pass reads: the board's codes, the menu's path,
// the names it lists, the colours.
bool ChangesTheMenu(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  for (std::size_t number = 1; number <= kConfigLineCount; ++number) {
    const std::string* old = number <= before.size() ? &before[number - 1] : nullptr;
    const std::string* now = number <= after.size() ? &after[number - 1] : nullptr;
    if ((old == nullptr) != (now == nullptr) || (old != nullptr && *old != *now)) return true;
  }
  return false;
}

// The configuration is stored by now: a menu that cannot be rebuilt is exit status 3, as
// after a door command.
void RebuildAfterConfig(const BoardPaths& paths, bool asked, bool quiet) {
  try {
    RebuildMenuIfAsked(paths, asked, quiet);
  } catch (const SetupError& error) {
    throw SetupError{kExitStoredMenuNot, error.message + "; the change is stored in " + paths.configuration +
                                             ", the menu was not rebuilt (korvanel-setup menu " + paths.directory +
                                             " rebuilds it)"};
  }
}

}  // namespace

int RunConfig(Disk& disk, const Arguments& args) {
  const BoardPaths paths = PathsOf(disk, args.positional[0]);
  const std::optional<BoardDialect> board = BoardOption(args);
  const std::optional<std::string> menuGiven = MenuOption(args);
  std::vector<ColourChange> colours;
  for (const std::string& value : args.Values("--colour")) colours.push_back(ColourArgument(value));
  if (args.Has("--real-names") && args.Has("--handles")) UsageError("give --real-names or --handles, not both");
  RefuseUnusableProgramDirectory(paths);

  const std::string& path = paths.configuration;
  if (IsDirectory(disk, path)) Refuse(path + ": is a directory");
  if (!Exists(disk, path)) Refuse(path + ": no such file (korvanel-setup init creates it)");
  std::string bytes;
  if (const DiskError error = ReadWholeFile(disk, HostPathOf(disk, path), &bytes); error != DiskError::kNone) {
    Refuse(path + ": cannot read: " + std::string(DescribeDiskError(error)));
  }
  ConfigEdit edit(SplitLines(bytes));
  if (!edit.HasLine(kBoardTypeLine) && !board) Refuse(path + ": holds no board type (line 1): give --board");
  if (!edit.HasLine(kMenuPathLine) && !menuGiven) Refuse(path + ": holds no menu path (line 2): give --menu PATH");
  bool relative = false;
  const std::optional<std::string> menu =
      menuGiven ? std::optional<std::string>(StoredMenuPath(*menuGiven, paths, &relative)) : std::nullopt;

  const BoardDialect before = edit.HasLine(kBoardTypeLine) ? DialectOfTypeLine(edit.Line(kBoardTypeLine)) : *board;
  const BoardDialect after = board.value_or(before);
  for (const ColourChange& change : colours) {
    if (std::optional<std::string> problem = ColourLineProblem(after, change.macro)) {
      Refuse("--colour " + std::to_string(change.line) + "=" + Cp437ToUtf8(change.macro) + ": " + *problem);
    }
  }

  edit.RepairLineEnds();
  edit.Complete(after);
  if (board) edit.Set(kBoardTypeLine, std::string(DialectOf(*board).typeName), "board type");
  if (menu) edit.Set(kMenuPathLine, *menu, "menu");
  if (args.Has("--real-names")) edit.Set(kNamesLine, std::string(kRealNamesLine), "caller names");
  if (args.Has("--handles")) edit.Set(kNamesLine, "", "caller names");
  if (after != before) edit.ConvertColours(before, after, colours);
  for (const ColourChange& change : colours) edit.Set(change.line, change.macro, "colour");

  const bool quiet = args.Has("-q");
  const bool rebuild = args.Has("--menu");
  if (edit.changes().empty()) {
    if (!quiet) {
      std::cout << path << ": nothing to change (" << edit.lines().size()
                << " lines, each ending with CR LF); KORVANEL.DAT is never touched\n";
    }
    RebuildAfterConfig(paths, rebuild, quiet);
    return 0;
  }
  const std::vector<std::string> oldLines = SplitLines(bytes).lines;
  ReplaceConfiguration(paths, edit.Text());
  if (!quiet) {
    if (relative) std::cout << RelativeMenuNote(*menuGiven, *menu) << '\n';
    for (const std::string& change : edit.changes()) std::cout << path << ": " << change << '\n';
    if (!rebuild && ChangesTheMenu(oldLines, edit.lines())) {
      std::cout << "the menu keeps what the old configuration wrote until the next caller's run rebuilds it; "
                   "--menu (or korvanel-setup menu "
                << paths.directory << ") rebuilds it now\n";
    }
  }
  RebuildAfterConfig(paths, rebuild, quiet);
  return 0;
}

}  // namespace kv::setup
