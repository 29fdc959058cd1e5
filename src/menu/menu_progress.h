#pragma once
// What the menu pass tells whoever shows its progress: one tick before every door record
// it reads.

namespace kv {

class MenuProgress {
 public:
  virtual ~MenuProgress() = default;
  virtual void TickSpinner() = 0;
};

// For a pass nobody watches (korvanel-setup's menu command): the ticks go nowhere.
class NoProgress final : public MenuProgress {
 public:
  void TickSpinner() override {}
};

}  // namespace kv
