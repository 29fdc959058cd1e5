#pragma once
// A clock that always reads the same instant.

#include "platform/clock.h"

namespace kv::support {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(ClockReading reading) : reading_(reading) {}
  ClockReading Now() override { return reading_; }

 private:
  ClockReading reading_;
};

}  // namespace kv::support
