#include "run/status_display.h"

#include <string>

#include "korvanel_version.h"

namespace kv {
namespace {

std::string Rule(std::size_t length) { return std::string(length, '\xC4'); }

}  // namespace

void ShowUsage(Console& console) {
  struct Line {
    int foreground;
    std::string text;
  };
  const Line lines[] = {
      {colour::kLightRed, "InValid Command Line Parameters"},
      {colour::kBrightWhite, Rule(53)},
      {colour::kYellow, "Usage:"},
      {colour::kLightCyan, "KORVANEL [DoorNumber] [Path to Korvanel] [Path & CallerInfo File]"},
      {-1, ""},  // keeps the colours of the line before
      {colour::kYellow, "Examples:"},
      {colour::kLightCyan, "KORVANEL 1 C:\\WC30\\KV C:\\WC30\\WCWORK\\NODE1\\USERINFO.DAT"},
      {colour::kLightCyan, "KORVANEL 1 C:\\PCB\\KV C:\\PCB\\PCBOARD.SYS"},
      {colour::kBrightWhite, Rule(53)},
  };
  console.ClearScreen();
  for (const Line& line : lines) {
    if (line.foreground >= 0) console.SetColour(line.foreground, colour::kBlack);
    console.WriteLine(line.text);
  }
  console.Flush();
}

void ShowBanner(Console& console) {
  console.ClearScreen();
  console.SetColour(colour::kLightRed, colour::kBlack);
  console.WriteLine("");
  console.WriteLine(std::string("Korvanel v").append(kVersion));
  console.WriteLine("(c) 2026 The Korvanel developers");
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  console.WriteLine(Rule(40));
  console.SetColour(colour::kLightGreen, colour::kBlack);
  console.WriteLine("Records every door use and rewrites the doors menu");
  console.SetColour(colour::kLightMagenta, colour::kBlack);
  console.WriteLine("Runs unattended: reads no keys, logs failures to ERROR.LOG");
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  console.WriteLine(Rule(40));
  // No flush of its own: the first status line follows at once and goes out with it.
}

void StatusLine(Console& console, std::string_view text) {
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  console.Write(kBullet);
  console.SetForeground(colour::kLightCyan);
  console.WriteLine(text);
  console.Flush();
}

void SetupMessage(Console& console) {
  console.SetColour(colour::kLightRed, colour::kBlack);
  console.Write(kBullet);
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  console.WriteLine(" Please run SETUP first!");
  console.SetColour(colour::kBrightWhite, colour::kBlack);
  console.WriteLine(Rule(41));
  console.Flush();
}

void Spinner::BeginMenuStatus() {
  row_ = console_.CursorRow();
  column_ = console_.CursorColumn();
  console_.SetColour(colour::kBrightWhite, colour::kBlack);
  console_.Write(kBullet);
  console_.SetForeground(colour::kLightCyan);
  console_.Write(status::kCreatingMenu);
  console_.Flush();
}

void Spinner::TickSpinner() {
  static constexpr char kCharacters[] = {'\\', '|', '/', '-'};
  if (++phase_ > 4) phase_ = 1;
  console_.SetColour(colour::kYellow, colour::kBlack);
  console_.Overdraw(row_, column_, kCharacters[phase_ - 1]);
  console_.Turning();
}

void Spinner::ShowClosingLines() {
  console_.MoveCursor(row_, column_);
  console_.Write(" ");
  console_.SetColour(colour::kBrightWhite, colour::kBlack);
  console_.WriteLine("");
  console_.Write(kBullet);
  console_.SetForeground(colour::kLightCyan);
  console_.WriteLine(" Done.");
  console_.SetColour(colour::kBrightWhite, colour::kBlack);
  console_.WriteLine(Rule(40));
  console_.Flush();
}

}  // namespace kv
