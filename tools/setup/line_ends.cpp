#include "line_ends.h"

namespace kv::setup {
namespace {

std::string Tally(std::size_t count, std::size_t lines) {
  std::string tally = "(";
  tally.append(std::to_string(count));
  tally.append(count == 1 ? " such line end" : " such line ends");
  tally.append(" in the first ").append(std::to_string(lines)).append(" lines)");
  return tally;
}

}  // namespace

std::vector<std::string> LineEndProblems(const std::string& bytes, std::size_t lines) {
  std::size_t line = 1;
  std::size_t firstLf = 0, lfCount = 0, firstCr = 0, crCount = 0;
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < bytes.size() && line <= lines; ++i) {
    const char byte = bytes[i];
    if (byte == '\x1a') {
      problems.push_back("line " + std::to_string(line) +
                         " holds an end-of-file mark (0x1A): Korvanel reads nothing after it");
      break;
    }
    if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
    } else if (byte == '\r') {
      if (crCount++ == 0) firstCr = line;
    } else if (byte == '\n') {
      if (lfCount++ == 0) firstLf = line;
    } else {
      continue;
    }
    ++line;
  }
  if (lfCount > 0) {
    problems.push_back("line " + std::to_string(firstLf) + " ends with a line feed alone " + Tally(lfCount, lines) +
                       ": Korvanel needs CR LF and reads such lines as one");
  }
  if (crCount > 0) {
    problems.push_back("line " + std::to_string(firstCr) + " ends with a carriage return alone " +
                       Tally(crCount, lines) + ": lines end with CR LF");
  }
  return problems;
}

}  // namespace kv::setup
