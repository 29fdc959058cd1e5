#pragma once
// The read-ahead block of a file read at offsets: the bytes of one larger read, which serve
// the small reads after it (slots, bytes of a line) without a system call each.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kv {

class ReadAheadBlock {
 public:
  // The `count` bytes at `offset` where the block holds them all, else nullptr.
  const char* Find(std::uint64_t offset, std::size_t count) const {
    if (!valid_ || offset < offset_ || offset - offset_ > size_ || count > size_ - (offset - offset_)) return nullptr;
    return bytes_.get() + (offset - offset_);
  }
  // Whether the block answers a read of `count` bytes at `offset`: it holds them, or it
  // ended at the end of the file and so answers for everything after it too.
  bool Answers(std::uint64_t offset, std::size_t count) const {
    return valid_ && offset >= offset_ && (offset + count <= offset_ + size_ || atEnd_);
  }
  // Whether the byte at `offset` is in the block.
  bool Holds(std::uint64_t offset) const { return valid_ && offset >= offset_ && offset < offset_ + size_; }
  // The end of the file lies at or before `offset`, as the last block found it.
  bool EndedBefore(std::uint64_t offset) const { return valid_ && atEnd_ && offset >= offset_ + size_; }

  // The size of the next block for a reader at `offset`: `readAhead`, or for a reader that
  // goes on from inside or the end of the last block twice that block, up to 256 KiB, so a
  // whole database read slot by slot costs a handful of reads, not one every 4 KiB.
  std::size_t NextSize(std::size_t readAhead, std::uint64_t offset) const;

  // Room for a block of `size` bytes, to be read into; not zero-filled: only the bytes read
  // into it are ever used.
  char* Room(std::size_t size);
  // The block now holds `got` bytes read at `offset` of the `asked` asked for.
  void Filled(std::uint64_t offset, std::size_t got, std::size_t asked) {
    offset_ = offset;
    size_ = got;
    valid_ = true;
    atEnd_ = got < asked;
  }
  void Invalidate() { valid_ = false; }

  // Copies what the block holds of [offset, offset+count) into `buffer`, zeros for the rest.
  void CopyOut(std::uint64_t offset, char* buffer, std::size_t count) const;
  // The byte at `offset`, which the block holds.
  unsigned char At(std::uint64_t offset) const {
    return static_cast<unsigned char>(bytes_[static_cast<std::size_t>(offset - offset_)]);
  }
  std::size_t Size() const { return size_; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::uint64_t offset_ = 0;
  bool valid_ = false;
  bool atEnd_ = false;  // the block ended at the end of the file
};

}  // namespace kv
