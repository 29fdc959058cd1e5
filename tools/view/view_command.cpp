#include "view/view_command.h"

#include <array>
#include <variant>

#include "doordb/database_format.h"
#include "inputs/caller_name.h"
#include "platform/ascii_case.h"
#include "platform/dos_path.h"
#include "files/run_files.h"
#include "files/tool_files.h"
#include "platform/file_system.h"
#include "platform/user.h"
#include "view/ansi_renderer.h"
#include "view/board_detection.h"
#include "view/file_io.h"
#include "view/html_renderer.h"
#include "view/macro_reader.h"
#include "view/options.h"

namespace kv::view {
namespace {

constexpr std::string_view kProgram = "korvanel-view";

int Complain(std::ostream& err, const std::string& what, const std::string& problem) {
  err << kProgram << ": " << what << ": " << problem << '\n';
  return kExitBadFile;
}

// Why the HTML must not go to `output`, or nothing: the output is put in the place of the
// file it names, so the menu being shown or one of Korvanel's own files would be lost.
std::optional<std::string> OutputProblem(Disk& disk, const std::string& output, const std::string& menuRead) {
  for (const std::string& name : {output, MapDosPath(disk, output)}) {
    if (SameFile(disk, name, menuRead)) return "is the menu file shown: the HTML would replace it (name another file)";
  }
  const std::string file = NameOf(output);
  const std::array<std::string_view, 3> ownFiles = {kDatabaseFileName, kConfigurationFileName, kErrorLogFileName};
  for (std::string_view own : ownFiles) {
    if (EqualIgnoringAsciiCase(file, own)) {
      return "is named " + std::string(own) +
             ", one of Korvanel's own files: the HTML would replace it (name "
             "another file)";
    }
  }
  if (const DropFile drop = DropFileNamed(output); drop != DropFile::kUnknown) {
    return "is named as the board's drop file " + std::string(DropFileName(drop)) +
           ": the HTML would replace it (name another file)";
  }
  return std::nullopt;
}

// Which lines would have told, from the table: "no line starts with @POFF@ (PCBoard) or ...".
std::string UnknownBoardText() {
  std::string prefixes;
  for (BoardDialect board : kBoardDialects) {
    const DialectTable& dialect = DialectOf(board);
    if (dialect.creditPrefix.empty() || prefixes.find(dialect.creditPrefix) != std::string::npos) continue;
    if (!prefixes.empty()) prefixes += " or ";
    prefixes += std::string(dialect.creditPrefix) + " (" + std::string(dialect.name) + ")";
  }
  return "no line starts with " + prefixes +
         ", no Korvanel credit line of another board and no SAUCE record; "
         "give --board " +
         DialectOptionNames();
}

std::string PageCountText(std::size_t count) { return std::to_string(count) + (count == 1 ? " page" : " pages"); }

int View(Disk& disk, const Options& options, std::ostream& out, std::ostream& err) {
  const FileResult file = ReadWholeFile(disk, options.menuPath);
  if (!file.error.empty()) return Complain(err, options.menuPath, file.error);
  if (file.bytes.empty()) return Complain(err, options.menuPath, "the file is empty");

  const std::optional<BoardDialect> board = options.board ? options.board : DetectBoard(file.bytes);
  if (!board) {
    return Complain(err, options.menuPath, "cannot tell the board: " + UnknownBoardText());
  }

  const std::size_t pages = CountPages(file.bytes, *board);
  if (options.page && static_cast<std::size_t>(*options.page) > pages) {
    return Complain(err, options.menuPath,
                    "no page " + std::to_string(*options.page) + ": the menu has " + PageCountText(pages));
  }

  if (options.htmlPath) {
    if (std::optional<std::string> problem = OutputProblem(disk, *options.htmlPath, file.path)) {
      return Complain(err, *options.htmlPath, *problem);
    }
    const std::string html = RenderHtml(ReadMenu(file.bytes, *board), NameOf(options.menuPath), options.page);
    if (auto error = ReplaceWholeFile(disk, *options.htmlPath, html, file.permissions)) {
      return Complain(err, *options.htmlPath, *error);
    }
    return kExitOk;
  }
  // Straight from the file's bytes to the output, a piece at a time.
  StreamAnsi(file.bytes, *board, pages, options.page, out);
  out.flush();
  if (!out) return Complain(err, "standard output", "write error");
  return kExitOk;
}

}  // namespace

int RunView(Disk& disk, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const ParsedCommandLine parsed = ParseCommandLine(args);
  if (std::holds_alternative<HelpWanted>(parsed)) {
    out << UsageText();
    return kExitOk;
  }
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    err << kProgram << ": " << usage->message << '\n' << "Try '" << kProgram << " --help' for more information.\n";
    return kExitUsage;
  }
  const Options& options = std::get<Options>(parsed);
  // Root showing a board's menu reads it, and writes the page, as the menu's owner: a link the
  // board's user put at the menu leads only where that user may read.
  if (RunsAsRoot()) {
    FileInfo name;
    const std::string seen = disk.InfoOfName(options.menuPath, &name) == DiskError::kNone
                                 ? options.menuPath
                                 : MapDosPath(disk, options.menuPath);
    std::string why;
    if (!ActAsBoardOwner(seen, BoardPath::kFile, &why)) {
      err << kProgram << ": " << why << '\n';
      return kExitBadFile;
    }
  }
  return View(disk, options, out, err);
}

}  // namespace kv::view
