#pragma once
// Where the locks of the Windows programs lie in a file.

#include <cstdint>

namespace kv {

// Windows locks are mandatory: a lock on the bytes themselves would fail the plain reads
// of other nodes. Locked this far past any byte the run reads or writes (32-bit offsets),
// the ranges still exclude one another, as advisory locks do.
inline constexpr std::uint64_t kWindowsLockBase = std::uint64_t{1} << 62;

}  // namespace kv
