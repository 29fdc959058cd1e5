#include "platform/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/sinks.h"

namespace kv {
namespace {

using support::StringSink;

TEST(PlainConsole, WritesBytesWithCrLfAndNoControlSequences) {
  StringSink sink;
  auto console = MakePlainConsole(sink);
  console->ClearScreen();
  console->SetColour(12, 0);
  console->WriteLine("Korvanel");
  console->SetForeground(11);
  console->Write("\xFE ");
  console->MoveCursor(3, 1);
  console->WriteLine("x");
  console->Flush();
  EXPECT_EQ(sink.bytes(), "Korvanel\r\n\xFE x\r\n");
}

TEST(PlainConsole, TextThatDoesNotFitStartsOnANewLine) {
  StringSink sink;
  auto console = MakePlainConsole(sink);
  console->Write(std::string(75, 'a'));
  console->Write("12345");  // exactly fills the row
  console->Write("b");      // no room left: a line end first
  EXPECT_EQ(console->CursorColumn(), 2);
  console->Write(std::string(80, 'c'));      // longer than the room, not at column 1
  console->WriteLine(std::string(81, 'd'));  // at column 1: written as it is
  console->Flush();
  EXPECT_EQ(sink.bytes(),
            std::string(75, 'a') + "12345\r\nb\r\n" + std::string(80, 'c') + "\r\n" + std::string(81, 'd') + "\r\n");
}

TEST(TerminalConsole, DrawsColoursGlyphsAndCursorMoves) {
  StringSink sink;
  auto console = MakeTerminalConsole(sink, 25, /*utf8=*/true);
  console->ClearScreen();
  console->SetColour(12, 0);  // PC light red is ANSI bright red
  console->Write("\xFE");
  console->SetColour(1, 4);  // PC blue on red: ANSI 34 on 41
  console->Write("\x01");    // a control byte shows as its glyph, never as a control
  console->MoveCursor(11, 1);
  console->SetColour(14, 0);
  console->Write("\\");
  console->Flush();
  EXPECT_EQ(sink.bytes(),
            "\x1b[0;37;40m\x1b[H\x1b[2J"
            "\x1b[0;91;40m\xE2\x96\xA0"
            "\x1b[0;34;41m\xE2\x98\xBA"
            "\x1b[11;1H\x1b[0;93;40m\\");
  EXPECT_EQ(console->CursorRow(), 11);
  EXPECT_EQ(console->CursorColumn(), 2);
}

TEST(TerminalConsole, TracksWrapAndScrollWithoutAskingTheTerminal) {
  StringSink sink;
  auto console = MakeTerminalConsole(sink, 3, /*utf8=*/false);
  console->ClearScreen();
  console->Write(std::string(80, 'x'));  // the last column moves the cursor to the next row
  EXPECT_EQ(console->CursorRow(), 2);
  EXPECT_EQ(console->CursorColumn(), 1);
  console->WriteLine("\xC4\xB3");
  console->WriteLine("");  // on the bottom row a line end scrolls
  EXPECT_EQ(console->CursorRow(), 3);
  console->Flush();
  EXPECT_EQ(sink.bytes(), "\x1b[0;37;40m\x1b[H\x1b[2J" + std::string(80, 'x') + "\r\n-|\r\n\r\n");
}

// The shell prompt after a run must not stay bright white on black: the terminal driver
// resets the attributes once, when it goes; redirected output gets no sequence at all.
TEST(Console, OnlyTheTerminalResetsItsColoursAtTheEnd) {
  for (bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "terminal" : "plain");
    StringSink sink;
    {
      auto console = terminal ? MakeTerminalConsole(sink, 25, /*utf8=*/true) : MakePlainConsole(sink);
      console->SetColour(15, 0);
      console->WriteLine("end");
      console->Flush();
    }
    EXPECT_EQ(sink.bytes(), terminal ? "\x1b[0;97;40mend\r\n\x1b[0m" : "end\r\n");
  }
}

TEST(TerminalConsole, ThousandsOfTicksReachTheScreenAsItsLastState) {
  StringSink sink;
  auto console = MakeTerminalConsole(sink, 25, /*utf8=*/true);
  console->SetColour(11, 0);
  console->Write("Status");
  console->Flush();
  sink.Clear();
  const char turning[] = {'\\', '|', '/', '-'};
  console->SetColour(14, 0);
  for (int tick = 0; tick < 9999; ++tick) console->Overdraw(11, 1, turning[tick % 4]);
  EXPECT_EQ(console->CursorRow(), 11);
  EXPECT_EQ(console->CursorColumn(), 2);
  EXPECT_EQ(sink.bytes(), "");
  // What follows the ticks comes after the cell they left, as it would have after every tick.
  console->SetColour(15, 0);
  console->Write("!");
  console->Flush();
  EXPECT_EQ(sink.bytes(), "\x1b[11;1H\x1b[0;93;40m/\x1b[0;97;40m!");  // tick 9999 draws "/"
}

TEST(TerminalConsole, TheSpinnerTurnsOnTheScreenWhileTheTicksGoOn) {
  StringSink sink;
  auto console = MakeTerminalConsole(sink, 25, /*utf8=*/false);
  console->SetColour(14, 0);
  console->Flush();
  console->Overdraw(3, 1, '|');
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  console->Overdraw(3, 1, '/');
  console->Turning();  // 50 ms and more since the last flush: the cell as it stands now
  EXPECT_EQ(sink.bytes(), "\x1b[3;1H\x1b[0;93;40m/");
}

TEST(TerminalConsole, ACellInTheLastColumnMovesTheCursorOnAtOnce) {
  StringSink sink;
  auto console = MakeTerminalConsole(sink, 25, /*utf8=*/false);
  console->SetColour(14, 0);
  console->Overdraw(2, 1, 'a');
  console->Overdraw(4, 80, 'b');
  EXPECT_EQ(console->CursorRow(), 5);
  EXPECT_EQ(console->CursorColumn(), 1);
  console->Flush();
  EXPECT_EQ(sink.bytes(), "\x1b[2;1H\x1b[0;93;40ma\x1b[4;80Hb\r\n");
}

TEST(PlainConsole, EveryTickAddsItsByteByTheRuleOnTheRoomLeft) {
  StringSink sink;
  auto console = MakePlainConsole(sink);
  console->Write(std::string(78, 's'));
  for (char tick : std::string("\\|/-")) console->Overdraw(1, 1, tick);
  console->Flush();
  EXPECT_EQ(sink.bytes(), std::string(78, 's') + "\\|\r\n/-");
}

}  // namespace
}  // namespace kv
