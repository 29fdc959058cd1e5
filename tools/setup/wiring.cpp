#include "wiring.h"

#include <array>
#include <utility>

#include "platform/ascii_case.h"

namespace kv::setup {
namespace {

struct BoardName {
  WiringBoard board;
  std::string_view name;
};

constexpr std::array<BoardName, 7> kBoardNames = {{
    {WiringBoard::kEnigma, "enigma"},
    {WiringBoard::kSynchronet, "synchronet"},
    {WiringBoard::kMystic, "mystic"},
    {WiringBoard::kWwiv, "wwiv"},
    {WiringBoard::kTalisman, "talisman"},
    {WiringBoard::kPcboard, "pcboard"},
    {WiringBoard::kWildcat, "wildcat"},
}};

bool IsWindowsDirectory(std::string_view directory) {
  const bool drive = directory.size() >= 2 && directory[1] == ':' &&
                     ((directory[0] >= 'A' && directory[0] <= 'Z') || (directory[0] >= 'a' && directory[0] <= 'z'));
  return drive || directory.find('\\') != std::string_view::npos;
}

// The directory a path names, without its last component and separator.
std::string ParentDirectory(std::string_view path, char separator) {
  while (path.size() > 1 && path.back() == separator) path.remove_suffix(1);
  const std::size_t cut = path.rfind(separator);
  if (cut == std::string_view::npos) return ".";
  if (cut == 0) return std::string(1, separator);
  if (cut == 2 && path[1] == ':') return std::string(path.substr(0, 3));
  return std::string(path.substr(0, cut));
}

std::string WithoutTrailing(std::string_view path, char separator) {
  while (path.size() > 1 && path.back() == separator && !(path.size() == 3 && path[1] == ':')) path.remove_suffix(1);
  return std::string(path);
}

// One word for /bin/sh: as it is when it holds nothing the shell reads, else single-quoted.
std::string ShellWord(std::string_view word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789/._-+:,@%") == std::string_view::npos;
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// One word for cmd.exe: in double quotes when it holds a blank.
std::string BatchWord(std::string_view word) {
  if (word.find_first_of(" &()^") == std::string_view::npos) return std::string(word);
  std::string quoted = "\"";
  quoted += word;
  quoted += '"';
  return quoted;
}

// The text of a JSON string, without its quotes.
std::string JsonText(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string Filled(std::string_view text, const std::vector<std::pair<std::string_view, std::string>>& values) {
  std::string filled;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [key, value] : values) {
      if (text.substr(i, key.size()) == key) {
        filled += value;
        i += key.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) filled += text[i++];
  }
  return filled;
}

std::string WithCrLf(std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

constexpr std::string_view kEnigmaLinux =
    R"(// Door @N@ as an ENiGMA½ menu entry (in a menu .hjson file): the door's own entry, with
// Korvanel as its pre-command. ENiGMA runs preCmd with the door's placeholders in a
// terminal of its own that nobody reads, and starts the door when it ends, also when it
// failed; Korvanel's output goes to /dev/null, so it can never fill that terminal.
doorTavern: {
    desc: Ye Olde Tavern
    module: abracadabra
    config: {
        name: Tavern
        dropFileType: DOOR32
        cmd: @ROOT@/doors/tavern/tavern
        args: [ "{dropFilePath}" ]
        io: stdio
        preCmd: /bin/sh
        preCmdArgs: [ "-c", "exec @JSON_EXE@ @N@ @JSON_DIR@ \"$1\" >/dev/null 2>&1", "korvanel", "{dropFilePath}" ]
    }
}
)";

constexpr std::string_view kEnigmaWindows =
    R"(// Door @N@ as an ENiGMA½ menu entry (in a menu .hjson file): the door's own entry, with
// Korvanel as its pre-command. ENiGMA runs preCmd with the door's placeholders in a
// terminal of its own that nobody reads, and starts the door when it ends, also when it
// failed; door@N@.bat sends Korvanel's output to NUL, so it can never fill that terminal.
doorTavern: {
    desc: Ye Olde Tavern
    module: abracadabra
    config: {
        name: Tavern
        dropFileType: DOOR32
        cmd: @ROOT@\doors\tavern\tavern.exe
        args: [ "{dropFilePath}" ]
        io: stdio
        preCmd: cmd.exe
        preCmdArgs: [ "/c", "@JSON_BAT@", "{dropFilePath}" ]
    }
}
)";

constexpr std::string_view kSynchronetLinux =
    R"(; Door @N@ in Synchronet's ctrl/xtrn.ini (SCFG: External Programs, Online Programs): the
; door's own section, with Korvanel as its Clean-up Command Line, run after the door. The
; ">" makes Synchronet run the line through /bin/sh; it shows the line's output to the
; caller, so that goes to /dev/null. Native Executable (0x4000 in settings) keeps %f the
; drop file's own path; any drop-file type Korvanel reads will do (12 is DOOR32.SYS). For a
; DOS door, list korvanel under Native Program List and write %n and the drop file's name
; in place of %f, which is then a DOS path.
[prog:GAMES:TAVERN]
	name=Ye Olde Tavern
	ars=
	execution_ars=
	type=12
	settings=0x4004
	event=0
	cost=0
	cmd=@ROOT@/doors/tavern/tavern %f
	clean_cmd=@EXE@ @N@ @DIR@ %f >/dev/null 2>&1
	startup_dir=@ROOT@/doors/tavern
	textra=0
	max_time=0
	max_inactivity=0
)";

constexpr std::string_view kSynchronetWindows =
    R"(; Door @N@ in Synchronet's ctrl\xtrn.ini (SCFG: External Programs, Online Programs): the
; door's own section, with Korvanel as its Clean-up Command Line, run after the door.
; Synchronet shows the line's output to the caller, so door@N@.bat sends it to NUL. Native
; Executable (0x4000 in settings) keeps %f the drop file's own path; any drop-file type
; Korvanel reads will do (12 is DOOR32.SYS).
[prog:GAMES:TAVERN]
	name=Ye Olde Tavern
	ars=
	execution_ars=
	type=12
	settings=0x4004
	event=0
	cost=0
	cmd=@ROOT@\doors\tavern\tavern.exe %f
	clean_cmd=@BAT@ %f
	startup_dir=@ROOT@\doors\tavern
	textra=0
	max_time=0
	max_inactivity=0
)";

constexpr std::string_view kMysticLinux =
    R"(# Door @N@ in a Mystic menu: one menu command holding two actions, run in order. D3
# writes door32.sys into %P, the node's temporary directory, and runs its data through
# /bin/sh on the caller's own terminal, so Korvanel's output goes to /dev/null.
Action 1 command: D3
Action 1 data: @EXE@ @N@ @DIR@ %Pdoor32.sys >/dev/null 2>&1
Action 2 command: D3
Action 2 data: @ROOT@/doors/tavern/tavern %Pdoor32.sys
)";

constexpr std::string_view kMysticWindows =
    R"(# Door @N@ in a Mystic menu: one menu command holding two actions, run in order. D3
# writes door32.sys into %P, the node's temporary directory, and runs its data on the
# caller's own terminal, so door@N@.bat sends Korvanel's output to NUL.
Action 1 command: D3
Action 1 data: @BAT@ %Pdoor32.sys
Action 2 command: D3
Action 2 data: @ROOT@\doors\tavern\tavern.exe %Pdoor32.sys
)";

constexpr std::string_view kWwivLinux =
    R"(# Door @N@ as a WWIV chain's command line (//CHEDIT). WWIV runs the line with /bin/bash -c,
# in STDIO mode on a terminal whose output is the caller's, so Korvanel's output goes to
# /dev/null before the door takes the shell's place. %C is chain.txt's full path.
@EXE@ @N@ @DIR@ %C >/dev/null 2>&1; exec @ROOT@/doors/tavern/tavern %C
)";

constexpr std::string_view kTalismanMenuLinux =
    R"(# Door @N@ as an item of a Talisman menu (its .toml file): RUNDOOR starts door@N@.sh with the
# node number and the socket after it.
[[menuitem]]
command = "RUNDOOR"
data = "@SCRIPT@"
hotkey = "T"
)";

constexpr std::string_view kTalismanScriptLinux = R"(#!/bin/sh
# Door @N@ on Talisman, started as "door@N@.sh NODE SOCKET": Korvanel counts the use on the
# node's door32.sys, its output kept from the caller, then the door takes the script's place.
@EXE@ @N@ @DIR@ @ROOT@/temp/"$1"/door32.sys >/dev/null 2>&1
exec @ROOT@/doors/tavern/tavern @ROOT@/temp/"$1"/door32.sys
)";

constexpr std::string_view kTalismanMenuWindows =
    R"(# Door @N@ as an item of a Talisman menu (its .toml file): RUNDOOR starts door@N@.bat with the
# node number and the socket after it.
[[menuitem]]
command = "RUNDOOR"
data = '@SCRIPT@'
hotkey = "T"
)";

constexpr std::string_view kTalismanScriptWindows = R"(@ECHO OFF
REM Door @N@ on Talisman, started as "door@N@.bat NODE SOCKET": Korvanel counts the use on
REM the node's door32.sys, its output kept from the caller, then the door runs.
@EXE@ @N@ @DIR@ @ROOT@\temp\%1\door32.sys >NUL 2>&1
@ROOT@\doors\tavern\tavern.exe @ROOT@\temp\%1\door32.sys
)";

constexpr std::string_view kBatchWindows = R"(@ECHO OFF
REM Door @N@: Korvanel counts the use on the drop file the board names as %1.
REM The board would show this batch's output to the caller: it goes to NUL.
@EXE@ @N@ @DIR@ "%~1" >NUL 2>&1
)";

constexpr std::string_view kPcboardWindows = R"(@ECHO OFF
REM Door @N@'s batch file on PCBoard or IcyBoard: Korvanel counts the use before the door's
REM own lines. The caller sees only what goes through the board's port, so Korvanel's
REM progress shows on the node's own screen.
@EXE@ @N@ @DIR@ @ROOT@\PCBOARD.SYS
CD @ROOT@\DOORS\TAVERN
TAVERN.EXE
CD @ROOT@
BOARD.BAT
)";

constexpr std::string_view kWildcatWindows = R"(@ECHO OFF
REM Door @N@'s batch file on Wildcat: Korvanel counts the use on the node's USERINFO.DAT
REM before the door's own lines. The caller sees only what goes through the board's port,
REM so Korvanel's progress shows on the node's own screen.
@EXE@ @N@ @DIR@ @ROOT@\WCWORK\NODE1\USERINFO.DAT
CD @ROOT@\DOORS\TAVERN
TAVERN.EXE
)";

constexpr std::string_view kListedSynchronetLinux = R"([@ENTRY@]
	clean_cmd=@EXE@ @N@ @DIR@ %f >/dev/null 2>&1
)";

constexpr std::string_view kListedSynchronetWindows = R"([@ENTRY@]
	clean_cmd=@BAT@ %f
)";

constexpr std::string_view kListedVision3Linux = R"(door "@ENTRY@": add to its entry
    "cleanup_command": "/bin/sh",
    "cleanup_args": ["-c", "exec @JSON_EXE@ @N@ @JSON_DIR@ \"$1\" >/dev/null 2>&1", "korvanel", "{DROPFILE}"]
)";

constexpr std::string_view kListedVision3Windows = R"(door "@ENTRY@": add to its entry
    "cleanup_command": "cmd.exe",
    "cleanup_args": ["/c", "@JSON_BAT@", "{DROPFILE}"]
)";

constexpr std::string_view kListedEnigmaLinux = R"(menu @ENTRY@: add to its config
    preCmd: /bin/sh
    preCmdArgs: [ "-c", "exec @JSON_EXE@ @N@ @JSON_DIR@ \"$1\" >/dev/null 2>&1", "korvanel", "{dropFilePath}" ]
)";

constexpr std::string_view kListedEnigmaWindows = R"(menu @ENTRY@: add to its config
    preCmd: cmd.exe
    preCmdArgs: [ "/c", "@JSON_BAT@", "{dropFilePath}" ]
)";

constexpr std::string_view kListedWwivLinux = R"(chain "@ENTRY@": its command line becomes
@EXE@ @N@ @DIR@ %C >/dev/null 2>&1; @ENTRY@
)";

}  // namespace

std::optional<WiringBoard> ParseWiringBoard(std::string_view name) {
  for (const BoardName& entry : kBoardNames) {
    if (EqualIgnoringAsciiCase(name, entry.name)) return entry.board;
  }
  return std::nullopt;
}

std::string WiringBoardNames() {
  std::string names;
  for (const BoardName& entry : kBoardNames) {
    if (!names.empty()) names += ", ";
    names += entry.name;
  }
  return names;
}

namespace {

// What a door's wiring is made of: the system the directory names, the batch file or script
// beside Korvanel, and the texts that stand for @...@ in the templates.
struct WiringValues {
  bool windows = false;
  std::string script;
  std::vector<std::pair<std::string_view, std::string>> values;
};

WiringValues ValuesFor(int door, const std::string& programDirectory, const std::string& korvanelProgram,
                       const std::string& entry = "") {
  WiringValues wiring;
  const bool windows = IsWindowsDirectory(programDirectory);
  const char separator = windows ? '\\' : '/';
  const std::string dir = WithoutTrailing(programDirectory, separator);
  const std::string root = WithoutTrailing(ParentDirectory(dir, separator), separator);
  const std::string exe =
      korvanelProgram.empty() ? dir + separator + (windows ? "korvanel.exe" : "korvanel") : korvanelProgram;
  const std::string number = std::to_string(door);
  const std::string script = dir + separator + "door" + number + (windows ? ".bat" : ".sh");
  const std::string word = windows ? BatchWord(exe) : ShellWord(exe);
  wiring.windows = windows;
  wiring.script = script;
  wiring.values = {
      {"@N@", number},
      {"@DIR@", windows ? BatchWord(dir) : ShellWord(dir)},
      {"@ROOT@", windows ? BatchWord(root) : ShellWord(root)},
      {"@EXE@", word},
      {"@BAT@", BatchWord(script)},
      {"@SCRIPT@", script},
      {"@JSON_EXE@", JsonText(word)},
      {"@JSON_DIR@", JsonText(ShellWord(dir))},
      {"@JSON_BAT@", JsonText(script)},
      {"@ENTRY@", entry},
  };
  return wiring;
}

}  // namespace

std::optional<std::vector<WiringPart>> DoorWiringParts(WiringBoard board, int door, const std::string& programDirectory,
                                                       const std::string& korvanelProgram) {
  const WiringValues wiring = ValuesFor(door, programDirectory, korvanelProgram);
  const bool windows = wiring.windows;
  const std::string& script = wiring.script;
  const auto& values = wiring.values;
  auto own = [&](std::string_view text) { return WiringPart{"", Filled(text, values)}; };
  auto batch = [&](std::string_view text) { return WiringPart{"", WithCrLf(Filled(text, values))}; };
  auto file = [&](WiringPart part) {
    part.file = script;
    return part;
  };
  if (!windows) {
    switch (board) {
      case WiringBoard::kEnigma: return std::vector{own(kEnigmaLinux)};
      case WiringBoard::kSynchronet: return std::vector{own(kSynchronetLinux)};
      case WiringBoard::kMystic: return std::vector{own(kMysticLinux)};
      case WiringBoard::kWwiv: return std::vector{own(kWwivLinux)};
      case WiringBoard::kTalisman: return std::vector{own(kTalismanMenuLinux), file(own(kTalismanScriptLinux))};
      case WiringBoard::kPcboard:
      case WiringBoard::kWildcat: return std::nullopt;
    }
    return std::nullopt;
  }
  switch (board) {
    case WiringBoard::kEnigma: return std::vector{own(kEnigmaWindows), file(batch(kBatchWindows))};
    case WiringBoard::kSynchronet: return std::vector{own(kSynchronetWindows), file(batch(kBatchWindows))};
    case WiringBoard::kMystic: return std::vector{own(kMysticWindows), file(batch(kBatchWindows))};
    case WiringBoard::kTalisman: return std::vector{own(kTalismanMenuWindows), file(batch(kTalismanScriptWindows))};
    case WiringBoard::kPcboard: return std::vector{batch(kPcboardWindows)};
    case WiringBoard::kWildcat: return std::vector{batch(kWildcatWindows)};
    case WiringBoard::kWwiv: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::vector<WiringPart>> ListedDoorWiringParts(ListedDoorBoard board, int door,
                                                             const std::string& programDirectory,
                                                             const std::string& entry) {
  const WiringValues wiring = ValuesFor(door, programDirectory, "", entry);
  auto own = [&](std::string_view text) { return WiringPart{"", Filled(text, wiring.values)}; };
  const WiringPart batch{wiring.script, WithCrLf(Filled(kBatchWindows, wiring.values))};
  switch (board) {
    case ListedDoorBoard::kSynchronet:
      if (wiring.windows) return std::vector{own(kListedSynchronetWindows), batch};
      return std::vector{own(kListedSynchronetLinux)};
    case ListedDoorBoard::kVision3:
      if (wiring.windows) return std::vector{own(kListedVision3Windows), batch};
      return std::vector{own(kListedVision3Linux)};
    case ListedDoorBoard::kEnigma:
      if (wiring.windows) return std::vector{own(kListedEnigmaWindows), batch};
      return std::vector{own(kListedEnigmaLinux)};
    case ListedDoorBoard::kWwiv:
      if (wiring.windows) return std::nullopt;
      return std::vector{own(kListedWwivLinux)};
  }
  return std::nullopt;
}

std::string DoorWiring(WiringBoard board, int door, const std::string& programDirectory,
                       const std::string& korvanelProgram) {
  const auto parts = DoorWiringParts(board, door, programDirectory, korvanelProgram);
  return parts ? WiringText(*parts) : "";
}

std::string WiringText(const std::vector<WiringPart>& parts) {
  std::string text;
  for (const WiringPart& part : parts) {
    if (!part.file.empty()) text += "\n" + part.file + ":\n";
    text += part.text;
  }
  return text;
}

}  // namespace kv::setup
