#include "files/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace kv {

std::size_t ReadAheadBlock::NextSize(std::size_t readAhead, std::uint64_t offset) const {
  constexpr std::size_t kLargestGrowth = 256 * 1024;
  if (!valid_ || offset < offset_ || offset > offset_ + size_ || size_ < readAhead) return readAhead;
  return std::max(readAhead, std::min(size_ * 2, kLargestGrowth));
}

char* ReadAheadBlock::Room(std::size_t size) {
  if (capacity_ < size) {
    bytes_.reset(new char[size]);
    capacity_ = size;
  }
  valid_ = false;
  return bytes_.get();
}

void ReadAheadBlock::CopyOut(std::uint64_t offset, char* buffer, std::size_t count) const {
  const std::uint64_t end = offset_ + size_;
  const std::size_t fromBlock = !valid_ || offset < offset_ || offset >= end
                                    ? 0
                                    : static_cast<std::size_t>(std::min<std::uint64_t>(count, end - offset));
  if (fromBlock > 0) std::memcpy(buffer, bytes_.get() + (offset - offset_), fromBlock);
  if (fromBlock < count) std::memset(buffer + fromBlock, 0, count - fromBlock);
}

}  // namespace kv
