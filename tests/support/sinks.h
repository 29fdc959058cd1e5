#pragma once
// Console byte sinks for in-process runs: one that keeps every byte, one that drops them;
// and a system log that keeps its lines.

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/system_log.h"

namespace kv::support {

class StringSink final : public ByteSink {
 public:
  void Put(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

class DiscardingSink final : public ByteSink {
 public:
  void Put(std::string_view) override {}
};

class RecordingSystemLog final : public SystemLog {
 public:
  void Error(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace kv::support
