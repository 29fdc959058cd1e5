#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/text_output.h"

namespace kv {
namespace {

// Collects what the program writes and puts it out a line at a time: the text between
// escapes through WriteConsoleW, each escape as the console attribute it stands for.
class ConsoleText final : public std::streambuf {
 public:
  ConsoleText(HANDLE console, WORD original) : console_(console), original_(original), attribute_(original) {}
  ~ConsoleText() override {
    Put(true);
    ::SetConsoleTextAttribute(console_, original_);
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (c == '\n') Put(false);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    if (pending_.find('\n') != std::string::npos) Put(false);
    return count;
  }
  int sync() override {
    Put(true);
    return 0;
  }

 private:
  // Everything pending, or unless `all` up to the last line end: a line holds whole UTF-8
  // characters and whole escapes.
  void Put(bool all) {
    const std::size_t upTo = all ? pending_.size() : pending_.rfind('\n') + 1;
    std::size_t done = 0;
    for (std::size_t at = 0; at < upTo; ++at) {
      if (pending_.compare(at, 2, "\x1b[") != 0) continue;
      std::size_t end = at + 2;
      while (end < upTo && ((pending_[end] >= '0' && pending_[end] <= '9') || pending_[end] == ';')) ++end;
      if (end == upTo || pending_[end] != 'm') continue;  // no colour: shown as it is
      Text(std::string_view(pending_).substr(done, at - done));
      attribute_ =
          static_cast<WORD>(ApplySgr(attribute_, std::string_view(pending_).substr(at + 2, end - at - 2), original_));
      ::SetConsoleTextAttribute(console_, attribute_);
      done = end + 1;
      at = end;
    }
    Text(std::string_view(pending_).substr(done, upTo - done));
    pending_.erase(0, upTo);
  }
  void Text(std::string_view utf8) {
    if (utf8.empty()) return;
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (units <= 0) return;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    DWORD written = 0;
    ::WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  }

  HANDLE console_;
  WORD original_;
  WORD attribute_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<std::streambuf> ConsoleTextBuffer(StandardStream stream) {
  const HANDLE handle = ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !::GetConsoleScreenBufferInfo(handle, &info)) {
    return nullptr;  // a file or a pipe: the bytes as they are
  }
  return std::make_unique<ConsoleText>(handle, info.wAttributes);
}

void ExactStandardOutput() {
  std::cout.flush();
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

bool IsTerminal(StandardStream stream) {
  const HANDLE handle = ::GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace kv
