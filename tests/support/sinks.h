#pragma once
// Console byte sinks for in-process runs: one that keeps every byte, one that drops them.

#include <string>
#include <string_view>

#include "platform/console.h"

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

}  // namespace kv::support
