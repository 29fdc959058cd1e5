#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/console.h"

namespace kv {
namespace {

class PlainConsole final : public Console {
 public:
  PlainConsole(ByteSink& sink, std::size_t bufferBytes)
      : sink_(sink), capacity_(std::max<std::size_t>(bufferBytes, 1)), buffer_(new char[capacity_]) {}
  ~PlainConsole() override { Flush(); }

  void ClearScreen() override { row_ = 1; }
  int CursorRow() const override { return row_; }
  int CursorColumn() const override { return sinceLineEnd_ + 1; }
  void MoveCursor(int, int) override {}
  // Once a tick of the spinner: Write's rule on the room left, for one byte, inline.
  void Overdraw(int, int, char byte) override {
    if (sinceLineEnd_ < kScreenColumns && used_ < capacity_) {
      buffer_[used_++] = byte;
      ++sinceLineEnd_;
    } else {
      PutByteAtTheEdge(byte);
    }
  }
  void Flush() override {
    if (held_) return;
    if (used_ > 0) sink_.Put(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

 protected:
  void PutText(std::string_view text) override {
    Append(text);
    sinceLineEnd_ += static_cast<int>(text.size());
  }
  void LineEnd() override {
    Append("\r\n");
    sinceLineEnd_ = 0;
    ++row_;
  }
  // Redirected, the room on the row is counted from the bytes since the last line end.
  int RoomColumn() const override { return sinceLineEnd_ + 1; }

 private:
  void Append(std::string_view bytes) {
    while (!bytes.empty()) {
      if (used_ == capacity_) Flush();
      if (used_ == capacity_) Grow();  // held back under a lock: keep it all
      const std::size_t piece = std::min(bytes.size(), capacity_ - used_);
      std::memcpy(buffer_.get() + used_, bytes.data(), piece);
      used_ += piece;
      bytes.remove_prefix(piece);
    }
  }

  void Grow() {
    std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
    std::memcpy(larger.get(), buffer_.get(), used_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }

  [[gnu::noinline]] void PutByteAtTheEdge(char byte) {
    if (sinceLineEnd_ >= kScreenColumns) LineEnd();
    PutText(std::string_view(&byte, 1));
  }

  ByteSink& sink_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;  // not zero-filled: only what is appended is written
  std::size_t used_ = 0;
  int sinceLineEnd_ = 0;
  int row_ = 1;
};

}  // namespace

std::unique_ptr<Console> MakePlainConsole(ByteSink& sink, std::size_t bufferBytes) {
  return std::make_unique<PlainConsole>(sink, bufferBytes);
}

}  // namespace kv
