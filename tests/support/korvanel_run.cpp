#include "korvanel_run.h"

namespace kv::support {

const char* KorvanelBinary() { return KORVANEL_BINARY; }

RunResult RunKorvanel(const std::vector<std::string>& args, const RunOptions& options) {
  return RunProgram(KorvanelBinary(), args, options);
}

Started StartKorvanel(const std::vector<std::string>& args, const RunOptions& options) {
  return StartProgram(KorvanelBinary(), args, options);
}

}  // namespace kv::support
