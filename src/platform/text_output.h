#pragma once
// What the companion tools write to standard output and error: UTF-8 text and, from
// korvanel-view, SGR colour escapes (0, 7, 39, 49, 30-37, 90-97, 40-47, 100-107).

#include <memory>
#include <ostream>
#include <streambuf>
#include <string_view>

namespace kv {

enum class StandardStream { kOutput, kError };

// A buffer to write the stream through where it needs one: a Windows console shows neither
// UTF-8 bytes nor escapes as such, so there the text goes out as UTF-16 and the colours as
// console attributes. Nothing (nullptr) anywhere else: the bytes go out as they are.
std::unique_ptr<std::streambuf> ConsoleTextBuffer(StandardStream stream);

// Whether the stream reaches a person: a terminal (a console on Windows), not a file or pipe.
bool IsTerminal(StandardStream stream);

// For its lifetime, `stream` writes through the ConsoleTextBuffer of `which`, if there is one.
class ConsoleTextScope {
 public:
  ConsoleTextScope(std::ostream& stream, StandardStream which);
  ~ConsoleTextScope();
  ConsoleTextScope(const ConsoleTextScope&) = delete;
  ConsoleTextScope& operator=(const ConsoleTextScope&) = delete;

 private:
  std::ostream& stream_;
  std::unique_ptr<std::streambuf> buffer_;
  std::streambuf* plain_ = nullptr;
};

// From here on standard output takes the bytes written as they are, "\r\n" included, where
// the C library would otherwise turn each line feed into CR LF (a Windows program's text mode).
void ExactStandardOutput();

// One escape's SGR parameters ("97;40") applied to a console attribute. Its low byte holds
// PC colours, foreground in bits 0-3 and background in bits 4-7, which are the Windows
// console's own; `original` is what 0, 39 and 49 go back to.
unsigned ApplySgr(unsigned attribute, std::string_view parameters, unsigned original);

}  // namespace kv
