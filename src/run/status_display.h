#pragma once
// What a run shows on the console: usage screen, banner, status lines, the spinner of the
// menu pass, the setup message and the closing lines.

#include <string_view>

#include "platform/console.h"

namespace kv {

namespace colour {
inline constexpr int kBlack = 0, kLightGreen = 10, kLightCyan = 11, kLightRed = 12,
                     kLightMagenta = 13, kYellow = 14, kBrightWhite = 15;
}

inline constexpr std::string_view kBullet = "  \xFE";

namespace status {
inline constexpr std::string_view kReadingUserInformation = " Reading User Information...";
inline constexpr std::string_view kCalculatingDoorUse = " Calculating Door Use...";
inline constexpr std::string_view kUpdatingDatabase = " UpDating DataBase...";
inline constexpr std::string_view kCreatingMenu = " Creating DOORS Menu for BBS...  ";
}  // namespace status

void ShowUsage(Console& console);
void ShowBanner(Console& console);
void StatusLine(Console& console, std::string_view text);
void SetupMessage(Console& console);

// The menu status line and its spinner, which turns once for every record the pass reads.
class Spinner {
 public:
  explicit Spinner(Console& console) : console_(console) {}
  void BeginMenuStatus();
  void TickSpinner();
  void ShowClosingLines();

 private:
  Console& console_;
  int phase_ = 0;
  int row_ = 1, column_ = 1;
};

}  // namespace kv
