#pragma once
// What a run shows on the console: usage screen, banner, status lines, the spinner of the
// menu pass, the setup message and the closing lines.

#include <string_view>

#include "menu/menu_progress.h"
#include "platform/console.h"

namespace kv {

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
class Spinner final : public MenuProgress {
 public:
  explicit Spinner(Console& console) : console_(console) {}
  void BeginMenuStatus();
  void TickSpinner() override;
  void ShowClosingLines();

 private:
  Console& console_;
  int phase_ = 0;
  int row_ = 1, column_ = 1;
};

}  // namespace kv
