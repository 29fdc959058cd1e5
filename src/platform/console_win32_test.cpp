// The Windows console driver where no console can be had: its colour and glyph
// translations, and what the process console writes when standard output is redirected.
#include "platform/console_win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/disk_win32.h"
#include "support/scratch_tree.h"
#include "support/sinks.h"

namespace kv {
namespace {

TEST(Win32ConsoleAttribute, PcColoursAreTheConsolesOwnBits) {
  struct Case {
    int foreground, background;
    WORD expected;
  };
  constexpr WORD kWhite = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
  const Case cases[] = {
      {7, 0, kWhite},                                                 // the DOS default
      {colour::kLightRed, 0, FOREGROUND_RED | FOREGROUND_INTENSITY},  // PC order is B-G-R
      {6, 0, FOREGROUND_RED | FOREGROUND_GREEN},                      // brown
      {1, 0, FOREGROUND_BLUE},
      {colour::kLightCyan, 1, FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY | BACKGROUND_BLUE},
      {colour::kYellow, 4, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_RED},
      {colour::kBlack, 15, BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE | BACKGROUND_INTENSITY},
      {16 + colour::kLightMagenta, 32 + 2,  // only the low four bits count
       FOREGROUND_RED | FOREGROUND_BLUE | FOREGROUND_INTENSITY | BACKGROUND_GREEN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConsoleAttribute(c.foreground, c.background), c.expected)
        << "foreground " << c.foreground << ", background " << c.background;
  }
}

TEST(Win32ConsoleGlyph, EveryByteIsOnePcGlyphAndNeverAControl) {
  struct Case {
    unsigned char byte;
    wchar_t expected;
  };
  const Case cases[] = {
      {0x00, L' '},      {'A', L'A'},       {0x01, L'\x263A'}, {0x0D, L'\x266A'},  // CR is a note
      {0x0A, L'\x25D9'}, {0x1B, L'\x2190'}, {0x7F, L'\x2302'}, {0xB3, L'\x2502'},
      {0xC4, L'\x2500'}, {0xFE, L'\x25A0'}, {0x9C, L'\x00A3'}, {0xFF, L'\x00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(ConsoleGlyph(c.byte)), static_cast<unsigned>(c.expected))
        << "byte 0x" << std::hex << int{c.byte};
  }
  // WriteConsoleW would act on a control (CR, LF, BEL, BS) or split a surrogate pair.
  for (int byte = 0; byte < 256; ++byte) {
    const unsigned unit = static_cast<unsigned>(ConsoleGlyph(static_cast<unsigned char>(byte)));
    EXPECT_EQ(unit, static_cast<unsigned>(Cp437ToUnicode(static_cast<unsigned char>(byte)))) << "byte " << byte;
    EXPECT_TRUE(unit >= 0x20 && !(unit >= 0x7F && unit < 0xA0) && !(unit >= 0xD800 && unit < 0xE000))
        << "byte " << byte << " goes out as U+" << std::hex << unit;
  }
}

// What a run draws: colours, a clear, a cursor move, the spinner, output held under a lock.
void Draw(Console& console) {
  console.ClearScreen();
  console.SetColour(colour::kLightCyan, colour::kBlack);
  console.WriteLine("Korvanel \xCD\xCD door 7");
  console.SetForeground(colour::kYellow);
  console.Write(kBullet);
  console.Write(" Updating the menu ");
  const int row = console.CursorRow(), column = console.CursorColumn();
  for (char tick : {'|', '/', '-', '\\'}) {
    console.Overdraw(row, column, tick);
    console.Turning();
  }
  console.Hold(true);
  console.WriteLine("");
  console.MoveCursor(5, 1);
  console.Write(std::string(85, '\xC4'));
  console.Hold(false);
  console.WriteLine("done");
  console.Flush();
}

std::string PlainBytes() {
  support::StringSink sink;
  auto plain = MakePlainConsole(sink);
  Draw(*plain);
  plain.reset();
  return sink.bytes();
}

// Standard output is the handle `output` while the process console draws through FdSink(1).
void DrawThroughProcessConsole(HANDLE output) {
  const HANDLE saved = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ASSERT_TRUE(::SetStdHandle(STD_OUTPUT_HANDLE, output));
  {
    FdSink sink(1);
    auto console = MakeProcessConsole(sink);
    Draw(*console);
  }
  ::SetStdHandle(STD_OUTPUT_HANDLE, saved);
}

TEST(Win32ProcessConsole, RedirectedOutputIsThePlainDriversBytes) {
  const std::string expected = PlainBytes();
  // The plain driver itself: CR LF line ends, every spinner tick, no colour or cursor bytes.
  EXPECT_EQ(expected, "Korvanel \xCD\xCD door 7\r\n  \xFE Updating the menu |/-\\\r\n" + std::string(85, '\xC4') +
                          "\r\ndone\r\n");

  support::ScratchTree dir;
  {
    SCOPED_TRACE("a file");
    const std::wstring path = WidePath(dir / "OUT.TXT");
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DrawThroughProcessConsole(file);
    ::CloseHandle(file);
    EXPECT_EQ(dir.Read("OUT.TXT"), expected);
  }
  {
    SCOPED_TRACE("a pipe");
    HANDLE reader = nullptr, writer = nullptr;
    ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 64 * 1024));
    DrawThroughProcessConsole(writer);
    ::CloseHandle(writer);
    std::string got;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(reader, buffer, sizeof buffer, &read, nullptr) && read > 0) got.append(buffer, read);
    ::CloseHandle(reader);
    EXPECT_EQ(got, expected);
  }
}

}  // namespace
}  // namespace kv
