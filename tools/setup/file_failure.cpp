#include "file_failure.h"

#include <string>

#include "errors/code_table.h"
#include "setup_error.h"

namespace kv::setup {

void RefuseFileFailure(std::string_view path, std::string_view doing, int code) {
  std::string message = std::string(path) + ": " + std::string(doing) + ": " + StandardText(code) +
                        " (error " + std::to_string(code) + ")";
  if (code == code::kPathFileAccessError) message += "; is the file read-only?";
  Refuse(message);
}

}  // namespace kv::setup
