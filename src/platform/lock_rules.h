#pragma once
// How long a run waits for another node, and where the Windows programs' locks lie.

#include <cstdint>

namespace kv {

// The longest wait for a lock another node holds (then code 70).
inline constexpr int kLockWaitMs = 10'000;

// Windows locks are mandatory: a lock on the bytes themselves would fail the plain reads
// of other nodes. Locked this far past any byte the run reads or writes (32-bit offsets),
// the ranges still exclude one another, as advisory locks do.
inline constexpr std::uint64_t kWindowsLockBase = std::uint64_t{1} << 62;

}  // namespace kv
