#include "setup_error.h"

#include "errors/code_table.h"

namespace kv::setup {

std::string FailureText(int code) { return StandardText(code) + " (" + ErrorNumber(code) + ")"; }

void RefuseFileFailure(std::string_view path, std::string_view doing, int code) {
  std::string message = std::string(path) + ": " + std::string(doing) + ": " + FailureText(code);
  if (code == code::kPathFileAccessError) message += "; is the file read-only?";
  Refuse(message);
}

}  // namespace kv::setup
