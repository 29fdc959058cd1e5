#include <windows.h>

#include <optional>

#include "platform/cp437.h"
#include "platform/process.h"

// The C runtime's own splitting of the wide command line, by the same rules it splits argv
// by; from msvcrt, which every program links already.
extern "C" {
struct KorvanelStartupInfo {
  int newMode;
};
int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expandWildcards, KorvanelStartupInfo* info);
}

namespace kv {
namespace {

// The code points of one UTF-16 argument, a lone surrogate as U+FFFD.
template <typename Each>
void ForEachCodePoint(const wchar_t* text, Each each) {
  for (; *text != 0; ++text) {
    char32_t unit = static_cast<char16_t>(*text);
    if (unit >= 0xD800 && unit <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
      ++text;
      each(0x10000 + ((unit - 0xD800) << 10) + (static_cast<char16_t>(*text) - 0xDC00));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      each(0xFFFD);
    } else {
      each(unit);
    }
  }
}

std::string ArgumentAs(const wchar_t* wide, ArgumentBytes bytes) {
  std::string text;
  ForEachCodePoint(wide, [&](char32_t codePoint) {
    if (bytes == ArgumentBytes::kUtf8) {
      AppendUtf8(text, codePoint);
    } else {
      const std::optional<unsigned char> byte = UnicodeToCp437(codePoint);
      text += byte ? static_cast<char>(*byte) : '?';
    }
  });
  return text;
}

}  // namespace

// Windows numbers no handles, so a closed standard output is never taken by a file the
// run opens: writes to it just fail, and the console ignores that. There are no signals
// to ignore. What must not happen is a dialog box: a drive that is not ready or a missing
// medium fails the call instead (codes 71 and 68), with no one at the console to answer.
void PrepareProcess() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

std::vector<std::string> ProgramArguments(int argc, char** argv, ArgumentBytes bytes) {
  int wideCount = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  KorvanelStartupInfo info{0};
  if (__wgetmainargs(&wideCount, &wide, &environment, 0, &info) != 0 || wide == nullptr) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < wideCount; ++i) arguments.push_back(ArgumentAs(wide[i], bytes));
  return arguments;
}

}  // namespace kv
