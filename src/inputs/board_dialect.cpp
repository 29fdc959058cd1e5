#include "inputs/board_dialect.h"

#include <string>

#include "platform/ascii_case.h"
#include "platform/pc_palette.h"

namespace kv {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::optional<std::uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

MacroColours Colours(int background, int foreground, std::size_t bytes) {
  return {static_cast<std::uint8_t>(background & 0xF), static_cast<std::uint8_t>(foreground & 0xF), bytes};
}

// ---- PCBoard and Wildcat: "@X" + background + foreground, "@" + both + "@" ----------------

struct MacroBytes {
  char bytes[kColourMacroBytes];
};

constexpr MacroBytes AtMacroFor(bool pcboard, int background, int foreground) {
  const char bg = kHexDigits[background & 0xF];
  const char fg = kHexDigits[foreground & 0xF];
  if (pcboard) return {{'@', 'X', bg, fg}};
  return {{'@', bg, fg, '@'}};
}

// The table's macros are worked out by the compiler, so a run spends nothing on them.
template <bool kPcb, int kBackground, int kForeground>
constexpr MacroBytes kAtMacro = AtMacroFor(kPcb, kBackground, kForeground);

template <bool kPcb, int kBackground, int kForeground>
constexpr std::string_view AtMacroText() {
  return {kAtMacro<kPcb, kBackground, kForeground>.bytes, kColourMacroBytes};
}

template <bool kPcb>
std::string AtMacro(int background, int foreground) {
  return std::string(AtMacroFor(kPcb, background, foreground).bytes, kColourMacroBytes);
}

template <bool kPcb>
std::optional<MacroColours> AtMacroAt(std::string_view text) {
  if (text.size() < kColourMacroBytes || text[0] != '@') return std::nullopt;
  std::string_view digits;
  if (kPcb) {
    if (AsciiUpper(text[1]) != 'X') return std::nullopt;
    digits = text.substr(2, 2);
  } else {
    if (text[3] != '@') return std::nullopt;
    digits = text.substr(1, 2);
  }
  const std::optional<std::uint8_t> background = HexDigit(digits[0]);
  const std::optional<std::uint8_t> foreground = HexDigit(digits[1]);
  if (!background || !foreground) return std::nullopt;
  return Colours(*background, *foreground, kColourMacroBytes);
}

template <bool kPcb>
std::optional<MacroColours> AtCodeAt(std::string_view text, MacroColours) {
  return AtMacroAt<kPcb>(text);
}

std::size_t NoHiddenCode(std::string_view) { return 0; }

// The credit lines: light red, light cyan and cyan on black, closed by bright white.
constexpr int kCreditBackground = 0, kCreditReset = 0xF, kCreditRed = 0xC, kCreditCyan = 0xB, kCreditTeal = 0x3;

template <bool kPcb>
constexpr DialectTable WithAtColours(DialectTable table) {
  table.resetMacro = AtMacroText<kPcb, kCreditBackground, kCreditReset>();
  table.red = AtMacroText<kPcb, kCreditBackground, kCreditRed>();
  table.cyan = AtMacroText<kPcb, kCreditBackground, kCreditCyan>();
  table.teal = AtMacroText<kPcb, kCreditBackground, kCreditTeal>();
  table.clearScreenMacro = kClearScreenMacro;
  table.codeStarts = "@";
  table.callerCodeBytes = "@";
  table.colourMacro = AtMacro<kPcb>;
  table.colourMacroAt = AtMacroAt<kPcb>;
  table.colourCodeAt = AtCodeAt<kPcb>;
  table.hiddenCodeAt = NoHiddenCode;
  return table;
}

// ---- ANSI: SGR sequences, ESC "[" parameters "m" (ECMA-48) -----------------------------------
// As ANSI art and the boards' .ans files use them: 30-37 foreground and 40-47 background
// in red-green-blue order, 1 bold for the bright foregrounds 8-15 and 5 blink for the
// backgrounds 8-15 (a VGA screen shows blink as the bright background when iCE colours are
// on), 0 back to light grey on black.

constexpr std::size_t kMaxSgrBytes = 64;  // far more than any colour needs

template <class Text>
constexpr Text SgrText(int background, int foreground) {
  Text sgr;
  sgr += "\x1B[0;";
  if (foreground & 8) sgr += "1;";
  if (background & 8) sgr += "5;";
  sgr += '3';
  sgr += static_cast<char>('0' + AnsiOfPc(foreground));
  sgr += ";4";
  sgr += static_cast<char>('0' + AnsiOfPc(background));
  sgr += 'm';
  return sgr;
}
std::string SgrMacro(int background, int foreground) { return SgrText<std::string>(background, foreground); }

// The parameters of a CSI sequence at the front of text and its final byte; nothing when
// there is none, or it runs too long to be one a board writes.
struct Csi {
  std::string_view parameters;
  char final = 0;
  std::size_t bytes = 0;
};
std::optional<Csi> CsiAt(std::string_view text) {
  if (text.size() < 3 || text[0] != '\x1B' || text[1] != '[') return std::nullopt;
  std::size_t end = 2;
  while (end < text.size() && end < kMaxSgrBytes && text[end] >= 0x30 && text[end] <= 0x3F) ++end;
  if (end == text.size() || text[end] < 0x40 || text[end] > 0x7E) return std::nullopt;
  return Csi{text.substr(2, end - 2), text[end], end + 1};
}

MacroColours ApplySgrParameter(MacroColours c, int p) {
  int bg = c.background, fg = c.foreground;
  if (p == 0)
    bg = 0, fg = 7;
  else if (p == 1)
    fg |= 8;
  else if (p == 5 || p == 6)
    bg |= 8;
  else if (p == 22)
    fg &= 7;
  else if (p == 25)
    bg &= 7;
  else if (p >= 30 && p <= 37)
    fg = (fg & 8) | PcOfAnsi(p - 30);
  else if (p == 39)
    fg = (fg & 8) | 7;
  else if (p >= 40 && p <= 47)
    bg = (bg & 8) | PcOfAnsi(p - 40);
  else if (p == 49)
    bg &= 8;
  else if (p >= 90 && p <= 97)
    fg = 8 | PcOfAnsi(p - 90);
  else if (p >= 100 && p <= 107)
    bg = 8 | PcOfAnsi(p - 100);
  return Colours(bg, fg, c.bytes);
}

std::optional<MacroColours> SgrCodeAt(std::string_view text, MacroColours current) {
  const std::optional<Csi> csi = CsiAt(text);
  if (!csi || csi->final != 'm') return std::nullopt;
  MacroColours colours = current;
  int parameter = 0;
  for (char c : csi->parameters) {
    if (c == ';') {
      colours = ApplySgrParameter(colours, parameter);
      parameter = 0;
    } else if (c >= '0' && c <= '9') {
      parameter = parameter < 1000 ? parameter * 10 + (c - '0') : parameter;
    } else {
      return std::nullopt;  // private parameters: no colour
    }
  }
  colours = ApplySgrParameter(colours, parameter);
  colours.bytes = csi->bytes;
  return colours;
}

// A colour line holds one SGR sequence that starts from the reset, so it sets both colours.
std::optional<MacroColours> SgrMacroAt(std::string_view text) {
  const std::optional<Csi> csi = CsiAt(text);
  if (!csi || csi->final != 'm') return std::nullopt;
  if (!csi->parameters.empty() && !csi->parameters.starts_with("0;") && csi->parameters != "0") return std::nullopt;
  return SgrCodeAt(text, {});
}

std::size_t CsiLength(std::string_view text) {
  const std::optional<Csi> csi = CsiAt(text);
  return csi ? csi->bytes : 0;
}

// ---- Mystic: pipe codes ----------------------------------------------------------------------
// Mystic's display codes (wiki.mysticbbs.com, "Display Codes", colour codes): "|00" to
// "|15" set the foreground, PC colour numbers; "|16" to "|23" the background 0-7 and
// "|24" to "|31" the backgrounds 8-15, which blink unless iCE colours are on. "|CL"
// clears the screen, "|PA" waits for a key; codes are case sensitive. Mystic's display of
// a file (bbs_io.pas, OutFile and ParseMCI) counts its line ends and pauses by itself at
// every screenful, "|PO" turns that off until the file ends, and a code of "|24" to "|31"
// is taken and dropped without a colour.

template <class Text>
constexpr void AppendPipeCode(Text& out, int number) {
  out += '|';
  out += static_cast<char>('0' + number / 10);
  out += static_cast<char>('0' + number % 10);
}

template <class Text>
constexpr Text PipeText(int background, int foreground) {
  Text macro;
  AppendPipeCode(macro, foreground & 0xF);
  AppendPipeCode(macro, 16 + (background & 0xF));
  return macro;
}
std::string PipeMacro(int background, int foreground) { return PipeText<std::string>(background, foreground); }

std::optional<int> PipeNumberAt(std::string_view text) {
  if (text.size() < 3 || text[0] != '|' || text[1] < '0' || text[1] > '3' || text[2] < '0' || text[2] > '9') {
    return std::nullopt;
  }
  const int number = (text[1] - '0') * 10 + (text[2] - '0');
  if (number > 31) return std::nullopt;
  return number;
}

std::optional<MacroColours> PipeCodeAt(std::string_view text, MacroColours current) {
  const std::optional<int> number = PipeNumberAt(text);
  if (!number) return std::nullopt;
  if (*number < 16) return Colours(current.background, *number, 3);
  return Colours(*number - 16, current.foreground, 3);
}

// A foreground code and a background code, in either order.
std::optional<MacroColours> PipeMacroAt(std::string_view text) {
  const std::optional<int> first = PipeNumberAt(text);
  const std::optional<int> second = PipeNumberAt(text.substr(text.size() < 3 ? text.size() : 3));
  if (!first || !second || (*first < 16) == (*second < 16)) return std::nullopt;
  const int foreground = *first < 16 ? *first : *second;
  const int background = (*first < 16 ? *second : *first) - 16;
  return Colours(background, foreground, 6);
}

// ---- Synchronet: Ctrl-A codes ----------------------------------------------------------------
// Synchronet's attribute codes (wiki.synchro.net/custom:ctrl-a_codes): Ctrl-A and one
// letter, either case. K R G Y B M C W set the foreground (black, red, green, yellow/brown,
// blue, magenta, cyan, white/grey), H makes it high intensity, 0 to 7 set the background in
// ANSI order (0 black, 1 red, ... 7 white), I blinks, N goes back to normal (light grey on
// black, nothing high or blinking). "@CLS@", "@PAUSE@" and "@POFF@" are its @-codes
// (wiki.synchro.net/custom:atcodes) for clearing the screen, waiting for a key and
// turning the screen pause off. "@POFF@" toggles (atcodes.cpp: sys_status ^= SS_PAUSEOFF),
// and the board puts the pause back as it was when the file ends (putmsg), so it is
// written once per file.

constexpr std::string_view kCtrlALetters = "KBGCRMYW";  // by PC colour 0-7

template <class Text>
constexpr Text CtrlAText(int background, int foreground) {
  Text code;
  code += "\x01N\x01";
  code += kCtrlALetters[static_cast<std::size_t>(foreground & 7)];
  if (foreground & 8) code += "\x01H";
  if (background & 7) {
    code += '\x01';
    code += static_cast<char>('0' + AnsiOfPc(background));
  }
  if (background & 8) code += "\x01I";
  return code;
}
std::string CtrlAMacro(int background, int foreground) { return CtrlAText<std::string>(background, foreground); }

std::optional<MacroColours> CtrlACodeAt(std::string_view text, MacroColours current) {
  if (text.size() < 2 || text[0] != '\x01') return std::nullopt;
  const char letter = AsciiUpper(text[1]);
  int bg = current.background, fg = current.foreground;
  if (const std::size_t pc = kCtrlALetters.find(letter); pc != std::string_view::npos) {
    fg = (fg & 8) | static_cast<int>(pc);
  } else if (letter >= '0' && letter <= '7') {
    bg = (bg & 8) | PcOfAnsi(letter - '0');
  } else if (letter == 'H') {
    fg |= 8;
  } else if (letter == 'I') {
    bg |= 8;
  } else if (letter == 'N') {
    bg = 0, fg = 7;
  } else {
    return std::nullopt;
  }
  return Colours(bg, fg, 2);
}

// "Normal" and then any colour codes but another "normal": the colours are then its own.
std::optional<MacroColours> CtrlAMacroAt(std::string_view text) {
  if (text.size() < 2 || text[0] != '\x01' || AsciiUpper(text[1]) != 'N') return std::nullopt;
  MacroColours colours = Colours(0, 7, 2);
  std::size_t at = 2;
  while (at + 1 < text.size() && text[at] == '\x01' && AsciiUpper(text[at + 1]) != 'N') {
    const std::optional<MacroColours> next = CtrlACodeAt(text.substr(at), colours);
    if (!next) break;
    colours = *next;
    at += 2;
  }
  colours.bytes = at;
  return colours;
}

// Every other Ctrl-A code does something (a pause, a delay, a cursor move) but shows nothing.
std::size_t CtrlACodeLength(std::string_view text) { return text.size() >= 2 && text[0] == '\x01' ? 2 : 0; }

// ---- The table ---------------------------------------------------------------------------------

// A row's credit colours written by its own macro function, worked out by the compiler as the
// @ boards' are: each colour is said once, as a PC colour, whatever the board's codes.
struct FixedText {
  char bytes[16] = {};  // more than any colour macro takes
  std::size_t size = 0;
  constexpr FixedText& operator+=(char c) {
    bytes[size++] = c;
    return *this;
  }
  constexpr FixedText& operator+=(const char* text) {
    while (*text != '\0') bytes[size++] = *text++;
    return *this;
  }
};

template <FixedText (*kText)(int, int), int kForeground>
inline constexpr FixedText kCreditText = kText(kCreditBackground, kForeground);

template <FixedText (*kText)(int, int), int kForeground>
constexpr std::string_view CreditMacro() {
  return {kCreditText<kText, kForeground>.bytes, kCreditText<kText, kForeground>.size};
}

template <FixedText (*kText)(int, int)>
constexpr DialectTable WithCreditColours(DialectTable table) {
  table.resetMacro = CreditMacro<kText, kCreditReset>();
  table.red = CreditMacro<kText, kCreditRed>();
  table.cyan = CreditMacro<kText, kCreditCyan>();
  table.teal = CreditMacro<kText, kCreditTeal>();
  return table;
}

constexpr DialectTable kPcBoard = WithAtColours<true>({.name = "PCBoard",
                                                       .typeName = "PCB",
                                                       .optionName = "pcb",
                                                       .pageBreakMacro = "@MORE@",
                                                       .creditPrefix = "@POFF@",
                                                       .makerName = kCreditMaker,
                                                       .compiledTime = "10:23am",
                                                       .colourForm = "@X + background + foreground, such as @X0B"});
constexpr DialectTable kWildcat = WithAtColours<false>({.name = "Wildcat",
                                                        .typeName = "WILDCAT",
                                                        .optionName = "wildcat",
                                                        .pageBreakMacro = "@PAUSE@",
                                                        .creditPrefix = "@NOPAUSE@",
                                                        .makerName = "ORVID SOFTWARE",
                                                        .compiledTime = "10.23am",
                                                        .colourForm = "@ + background + foreground + @, such as @0B@"});
// The board pages by itself and shows no macros: no page break, no pause-off prefix. The
// SAUCE record at the end names the file's width and lines for ANSI viewers. Boards that
// show .ans files read pipe codes in them too (WWIV's "|[J" clears the screen), so a
// caller's "|" is a blank as well as "@".
constexpr DialectTable kAnsi = WithCreditColours<SgrText<FixedText>>(
    {.name = "ANSI",
     .typeName = "ANSI",
     .optionName = "ansi",
     .pageBreakMacro = "",
     .creditPrefix = "",
     .makerName = kCreditMaker,
     .compiledTime = "10:23am",
     .clearScreenMacro = "\x1B[2J\x1B[H",
     .endsWithSauce = true,
     .callerCodeBytes = "@|",
     .codeStarts = "\x1B",
     .colourForm = "ESC [ 0 ; 1 (bright) ; 5 (blink) ; 3x ; 4x m, such as ESC[0;1;36;40m",
     .colourMacro = SgrMacro,
     .colourMacroAt = SgrMacroAt,
     .colourCodeAt = SgrCodeAt,
     .hiddenCodeAt = CsiLength});
constexpr DialectTable kMystic =
    WithCreditColours<PipeText<FixedText>>({.name = "Mystic",
                                            .typeName = "MYSTIC",
                                            .optionName = "mystic",
                                            .pageBreakMacro = "|PA",
                                            .creditPrefix = "",
                                            .makerName = kCreditMaker,
                                            .compiledTime = "10:23am",
                                            .clearScreenMacro = "|CL",
                                            .filePauseOff = "|PO",
                                            .callerCodeBytes = "@|",
                                            .showsBrightBackgrounds = false,
                                            .codeStarts = "|",
                                            .colourForm = "|00-|15 foreground + |16-|31 background, such as |11|16",
                                            .colourMacro = PipeMacro,
                                            .colourMacroAt = PipeMacroAt,
                                            .colourCodeAt = PipeCodeAt,
                                            .hiddenCodeAt = NoHiddenCode});
constexpr DialectTable kSynchronet = WithCreditColours<CtrlAText<FixedText>>(
    {.name = "Synchronet",
     .typeName = "SYNCHRONET",
     .optionName = "synchronet",
     .pageBreakMacro = "@PAUSE@",
     .creditPrefix = "",
     .makerName = kCreditMaker,
     .compiledTime = "10:23am",
     .clearScreenMacro = kClearScreenMacro,
     .filePauseOff = "@POFF@",
     .callerCodeBytes = "@|",
     .codeStarts = "\x01@",
     .colourForm = "Ctrl-A N + Ctrl-A letter (+ Ctrl-A H, background digit, Ctrl-A I), "
                   "such as ^AN^AC^AH",
     .colourMacro = CtrlAMacro,
     .colourMacroAt = CtrlAMacroAt,
     .colourCodeAt = CtrlACodeAt,
     .hiddenCodeAt = CtrlACodeLength});
// WWIV shows an .ans file line by line up to the line that holds 0x1A, that line whole
// (common/printfile.cpp), so a SAUCE record would show as text: the ANSI menu without it.
constexpr DialectTable WithoutSauce(DialectTable table) {
  table.name = "WWIV";
  table.typeName = "WWIV";
  table.optionName = "wwiv";
  table.endsWithSauce = false;
  return table;
}
constexpr DialectTable kWwiv = WithoutSauce(kAnsi);

// The menu's door row compares each byte of a caller's name with at most two code bytes.
constexpr bool CallerCodeBytesFit() {
  for (const DialectTable* table : {&kPcBoard, &kWildcat, &kAnsi, &kMystic, &kSynchronet, &kWwiv}) {
    if (table->callerCodeBytes.empty() || table->callerCodeBytes.size() > 2) return false;
  }
  return true;
}
static_assert(CallerCodeBytesFit());

}  // namespace

const DialectTable& DialectOf(BoardDialect dialect) {
  switch (dialect) {
    case BoardDialect::kPcBoard: return kPcBoard;
    case BoardDialect::kWildcat: return kWildcat;
    case BoardDialect::kAnsi: return kAnsi;
    case BoardDialect::kMystic: return kMystic;
    case BoardDialect::kSynchronet: return kSynchronet;
    case BoardDialect::kWwiv: return kWwiv;
  }
  return kWildcat;
}

BoardDialect DialectOfBoardType(std::string_view upperCasedLine) {
  for (BoardDialect dialect : kBoardDialects) {
    if (dialect != BoardDialect::kWildcat && upperCasedLine == DialectOf(dialect).typeName) return dialect;
  }
  return BoardDialect::kWildcat;
}

std::optional<BoardDialect> DialectByOption(std::string_view name) {
  for (BoardDialect dialect : kBoardDialects) {
    if (name == DialectOf(dialect).optionName) return dialect;
  }
  return std::nullopt;
}

std::string DialectOptionNames(std::string_view lastJoin) {
  std::string names;
  constexpr std::size_t kCount = std::size(kBoardDialects);
  for (std::size_t i = 0; i < kCount; ++i) {
    if (i > 0) names += i + 1 == kCount ? std::string(lastJoin) : std::string(", ");
    names += DialectOf(kBoardDialects[i]).optionName;
  }
  return names;
}

bool StartsWithMacro(std::string_view text, std::string_view macro) { return StartsWithIgnoringAsciiCase(text, macro); }

std::optional<MacroColours> ColourMacroAt(BoardDialect dialect, std::string_view text) {
  return DialectOf(dialect).colourMacroAt(text);
}

std::string ColourMacro(BoardDialect dialect, int background, int foreground) {
  return DialectOf(dialect).colourMacro(background, foreground);
}

bool LeavesBrightBackground(BoardDialect dialect, std::string_view text) {
  const DialectTable& board = DialectOf(dialect);
  MacroColours colours{0, 7, 0};
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<MacroColours> code = board.colourCodeAt(text.substr(at), colours);
    if (!code) {
      ++at;
      continue;
    }
    colours = *code;
    at += code->bytes;
  }
  return (colours.background & 8) != 0;
}

bool SameColourCodes(BoardDialect a, BoardDialect b) {
  return DialectOf(a).colourMacroAt == DialectOf(b).colourMacroAt;
}

}  // namespace kv
