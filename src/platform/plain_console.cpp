#include <string>

#include "platform/console.h"

namespace kv {
namespace {

class PlainConsole final : public Console {
 public:
  PlainConsole(ByteSink& sink, std::size_t bufferBytes) : sink_(sink), bufferBytes_(bufferBytes) {
    buffer_.reserve(bufferBytes_);
  }
  ~PlainConsole() override { Flush(); }

  void ClearScreen() override { row_ = 1; }
  int CursorRow() const override { return row_; }
  int CursorColumn() const override { return sinceLineEnd_ + 1; }
  void MoveCursor(int, int) override {}
  // Once a tick of the spinner: Write's rule on the room left, for one byte, inline.
  void Overdraw(int, int, char byte) override {
    if (sinceLineEnd_ >= kScreenColumns) LineEnd();
    buffer_ += byte;
    ++sinceLineEnd_;
    if (buffer_.size() >= bufferBytes_) Flush();
  }
  void Flush() override {
    if (!buffer_.empty()) sink_.Put(buffer_);
    buffer_.clear();
  }

 protected:
  void PutText(std::string_view text) override {
    buffer_.append(text);
    sinceLineEnd_ += static_cast<int>(text.size());
    if (buffer_.size() >= bufferBytes_) Flush();
  }
  void LineEnd() override {
    buffer_.append("\r\n");
    sinceLineEnd_ = 0;
    ++row_;
  }
  // Redirected, the room on the row is counted from the bytes since the last line end.
  int RoomColumn() const override { return sinceLineEnd_ + 1; }

 private:
  ByteSink& sink_;
  std::size_t bufferBytes_;
  std::string buffer_;
  int sinceLineEnd_ = 0;
  int row_ = 1;
};

}  // namespace

std::unique_ptr<Console> MakePlainConsole(ByteSink& sink, std::size_t bufferBytes) {
  return std::make_unique<PlainConsole>(sink, bufferBytes);
}

}  // namespace kv
