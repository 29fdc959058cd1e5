// The command tail: taking it from the arguments and cutting it at its first two blanks.
// The input is the argument list, NUL-separated, as the shell hands it over.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "run/command_tail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The arguments, each cut at the NUL that ends it.
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    arguments.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  const std::string line = kv::JoinArguments(arguments);

  // The line as a whole goes through the same taking as a joined one, embedded NULs and all.
  for (std::string_view commandLine : {std::string_view(line), input}) {
    const std::string tail = kv::TakeCommandTail(commandLine);
    KVFUZZ_CHECK(tail.size() <= commandLine.size());
    KVFUZZ_CHECK(tail.empty() || tail.front() != ' ');
    for (char c : tail) {
      KVFUZZ_CHECK(c != '\r' && c != '\0');
      KVFUZZ_CHECK(!(c >= 'a' && c <= 'z'));
    }

    const std::optional<kv::CommandTail> split = kv::SplitCommandTail(tail);
    const std::size_t blanks = static_cast<std::size_t>(std::count(tail.begin(), tail.end(), ' '));
    KVFUZZ_CHECK(split.has_value() == (blanks >= 2));
    if (!split) continue;
    KVFUZZ_CHECK(!split->doorNumberText.empty());
    KVFUZZ_CHECK(split->doorNumberText.find(' ') == std::string::npos);
    KVFUZZ_CHECK(split->programDirectory.find(' ') == std::string::npos);
    // Nothing is lost or added: the three fields and the two blanks give the tail back.
    KVFUZZ_CHECK(split->doorNumberText + ' ' + split->programDirectory + ' ' + split->callerInfoPath == tail);
  }
  return 0;
}
