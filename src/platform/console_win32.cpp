// Standard output of a Windows process: the console API when it is a console, else the
// plain driver's bytes through WriteFile.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/console_win32.h"
#include "platform/cp437.h"
#include "platform/screen_console.h"

namespace kv {

WORD ConsoleAttribute(int foreground, int background) {
  return static_cast<WORD>((foreground & 15) | ((background & 15) << 4));
}

wchar_t ConsoleGlyph(unsigned char byte) { return static_cast<wchar_t>(Cp437ToUnicode(byte)); }

namespace {

HANDLE HandleOf(int fd) {
  switch (fd) {
    case 0: return ::GetStdHandle(STD_INPUT_HANDLE);
    case 1: return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case 2: return ::GetStdHandle(STD_ERROR_HANDLE);
    default: return INVALID_HANDLE_VALUE;
  }
}

// The Windows console: the 16 PC colours are its own attributes, and code page 437 goes
// out as UTF-16 glyphs, whatever the console's code page. Like the terminal driver it
// keeps its own cursor model, read from the console once at the start; output is queued
// and sent at each flush, so that it can be held back under a lock.
class WindowsConsole final : public ScreenConsole {
 public:
  WindowsConsole(HANDLE output, const CONSOLE_SCREEN_BUFFER_INFO& info)
      : ScreenConsole(info.srWindow.Bottom - info.srWindow.Top + 1), output_(output) {
    originalAttribute_ = info.wAttributes;
    width_ = info.dwSize.X;
    bufferRows_ = info.dwSize.Y;
    top_ = info.srWindow.Top;
    row_ = info.dwCursorPosition.Y - top_ + 1;
    column_ = info.dwCursorPosition.X + 1;
    if (row_ < 1 || row_ > rows_) row_ = rows_;
    if (column_ > kScreenColumns) column_ = kScreenColumns;
  }
  // The caller's colours come back at the end.
  ~WindowsConsole() override {
    DrawPendingCell();
    held_ = false;
    Flush();
    ::SetConsoleTextAttribute(output_, originalAttribute_);
  }

  void ClearScreen() override {
    DrawPendingCell();
    queue_.push_back({Step::kClear, {}, ConsoleAttribute(foreground_, background_), 1, 1});
    row_ = column_ = 1;
  }

 protected:
  void PutText(std::string_view text) override {
    DrawPendingCell();
    for (unsigned char byte : text) {
      AppendGlyph(byte);
      if (++column_ > kScreenColumns) LineEnd();
    }
  }
  void LineEnd() override {
    DrawPendingCell();
    // A console exactly 80 wide has wrapped by itself after the last column.
    const bool wrapped = column_ > kScreenColumns && width_ <= kScreenColumns;
    if (!wrapped) Text(ConsoleAttribute(foreground_, background_)) += L"\r\n";
    column_ = 1;
    if (row_ < rows_) {
      ++row_;
    } else if (top_ + rows_ < bufferRows_) {
      ++top_;  // the window follows the cursor down the buffer
    }
  }

 private:
  enum class Step { kText, kMove, kClear };
  struct Queued {
    Step step;
    std::wstring text;
    WORD attribute;
    int row, column;
    long top = 0;
  };
  // The text step to append to, in these colours.
  std::wstring& Text(WORD attribute) {
    if (queue_.empty() || queue_.back().step != Step::kText || queue_.back().attribute != attribute) {
      queue_.push_back({Step::kText, {}, attribute, 0, 0});
    }
    return queue_.back().text;
  }

  void AppendGlyph(unsigned char byte) { Text(ConsoleAttribute(foreground_, background_)) += ConsoleGlyph(byte); }

  void PutCursorMove(int row, int column) override { queue_.push_back({Step::kMove, {}, 0, row, column}); }
  void PutCell(unsigned char byte, int foreground, int background) override {
    Text(ConsoleAttribute(foreground, background)) += ConsoleGlyph(byte);
  }

  void Send() override {
    for (Queued& step : queue_) {
      switch (step.step) {
        case Step::kText: {
          ::SetConsoleTextAttribute(output_, step.attribute);
          DWORD written = 0;
          ::WriteConsoleW(output_, step.text.data(), static_cast<DWORD>(step.text.size()), &written, nullptr);
          break;
        }
        case Step::kMove: {
          CONSOLE_SCREEN_BUFFER_INFO info;
          const SHORT top = ::GetConsoleScreenBufferInfo(output_, &info) ? info.srWindow.Top : 0;
          ::SetConsoleCursorPosition(output_,
                                     {static_cast<SHORT>(step.column - 1), static_cast<SHORT>(top + step.row - 1)});
          break;
        }
        case Step::kClear: {
          CONSOLE_SCREEN_BUFFER_INFO info;
          if (!::GetConsoleScreenBufferInfo(output_, &info)) break;
          const COORD origin = {0, info.srWindow.Top};
          const DWORD cells =
              static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.srWindow.Bottom - info.srWindow.Top + 1);
          DWORD done = 0;
          ::FillConsoleOutputCharacterW(output_, L' ', cells, origin, &done);
          ::FillConsoleOutputAttribute(output_, step.attribute, cells, origin, &done);
          ::SetConsoleCursorPosition(output_, origin);
          break;
        }
      }
    }
    queue_.clear();
  }

  HANDLE output_;
  WORD originalAttribute_ = 7;
  int width_ = 80, bufferRows_ = 25;
  long top_ = 0;
  std::vector<Queued> queue_;
};

}  // namespace

// A write to a pipe waits for its reader, and Windows cannot ask beforehand whether one
// would: such a write is made on a thread of its own, given the time budget, and cancelled
// when it takes nothing in that time. The thread owns its copy of the bytes, so one that does
// not end when cancelled (it is left to the process's end) reads nothing freed.
struct PipeWrite {
  HANDLE handle;
  std::string bytes;
  DWORD written = 0;
  BOOL ok = FALSE;
};

DWORD WINAPI WritePiece(LPVOID parameter) {
  PipeWrite* write = static_cast<PipeWrite*>(parameter);
  write->ok = ::WriteFile(write->handle, write->bytes.data(), static_cast<DWORD>(write->bytes.size()), &write->written,
                          nullptr);
  return 0;
}

void FdSink::Classify() {
  if (classified_) return;
  classified_ = true;
  HANDLE handle = HandleOf(fd_);
  DWORD mode = 0;
  terminal_ = handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
  mayWait_ = handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_PIPE;
}

bool FdSink::IsTerminal() {
  Classify();
  return terminal_;
}

void FdSink::Put(std::string_view bytes) {
  Classify();
  HANDLE handle = HandleOf(fd_);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  while (!bytes.empty() && !stalled_) {
    DWORD written = 0;
    const DWORD piece = bytes.size() > 0x10000 ? 0x10000 : static_cast<DWORD>(bytes.size());
    if (mayWait_) {
      // A piece a pipe takes whole once its reader reads at all.
      PipeWrite* write = new PipeWrite{handle, std::string(bytes.substr(0, std::min<DWORD>(piece, 4096)))};
      HANDLE thread = ::CreateThread(nullptr, 0, WritePiece, write, 0, nullptr);
      if (thread == nullptr) {
        delete write;
        return;
      }
      if (::WaitForSingleObject(thread, kConsoleStallMs) != WAIT_OBJECT_0) {
        ::CancelSynchronousIo(thread);
        if (::WaitForSingleObject(thread, 1000) != WAIT_OBJECT_0) {
          ::CloseHandle(thread);  // still waiting: its PipeWrite stays with it
          stalled_ = true;
          return;
        }
        stalled_ = write->written == 0;
      }
      ::CloseHandle(thread);
      const bool ok = write->ok || write->written > 0;
      written = write->written;
      delete write;
      if (!ok || written == 0) return;
    } else if (!::WriteFile(handle, bytes.data(), piece, &written, nullptr) || written == 0) {
      return;  // a closed, full or broken output: nothing more can go there
    }
    bytes.remove_prefix(written);
  }
}

// Windows cannot tell whether a write would wait; the console that holds output under a
// lock does not ask.
bool FdSink::WritableNow() { return true; }

std::unique_ptr<Console> MakeProcessConsole(FdSink& stdoutSink) {
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (output == nullptr || output == INVALID_HANDLE_VALUE || !::GetConsoleMode(output, &mode) ||
      !::GetConsoleScreenBufferInfo(output, &info)) {
    return MakePlainConsole(stdoutSink);
  }
  return std::make_unique<WindowsConsole>(output, info);
}

}  // namespace kv
