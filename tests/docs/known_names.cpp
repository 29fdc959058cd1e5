// Prints the board types and drop-file names the programs know, from the tables they use,
// for the documentation test: "board OPTION TYPE NAME", "dropfile NAME" and "line3 TEXT", a
// line each.
#include <cstdio>
#include <string_view>

#include "inputs/board_dialect.h"
#include "inputs/caller_name.h"
#include "inputs/configuration.h"

int main() {
  for (kv::BoardDialect dialect : kv::kBoardDialects) {
    const kv::DialectTable& table = kv::DialectOf(dialect);
    std::printf("board %.*s %.*s %.*s\n", static_cast<int>(table.optionName.size()), table.optionName.data(),
                static_cast<int>(table.typeName.size()), table.typeName.data(), static_cast<int>(table.name.size()),
                table.name.data());
  }
  for (kv::DropFile file : kv::KnownDropFiles()) {
    const std::string_view name = kv::DropFileName(file);
    std::printf("dropfile %.*s\n", static_cast<int>(name.size()), name.data());
  }
  std::printf("line3 %.*s\n", static_cast<int>(kv::kRealNamesLine.size()), kv::kRealNamesLine.data());
  return 0;
}
