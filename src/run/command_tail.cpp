#include "run/command_tail.h"

#include "platform/ascii_case.h"

namespace kv {

std::string JoinArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    line += arguments[i];
  }
  return line;
}

std::string TailAsTyped(std::string_view commandLine) {
  std::size_t start = commandLine.find_first_not_of(' ');
  if (start == std::string_view::npos) return "";
  std::string_view rest = commandLine.substr(start);
  return std::string(rest.substr(0, rest.find_first_of(std::string_view("\r\0", 2))));
}

std::string TakeCommandTail(std::string_view commandLine) {
  std::string tail = TailAsTyped(commandLine);
  MakeAsciiUpper(tail);
  return tail;
}

std::optional<CommandTail> SplitCommandTail(std::string_view tail) {
  const std::size_t first = tail.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = tail.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  return CommandTail{std::string(tail.substr(0, first)), std::string(tail.substr(first + 1, second - first - 1)),
                     std::string(tail.substr(second + 1))};
}

}  // namespace kv
