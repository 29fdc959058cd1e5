#include "errors/code_table.h"

namespace kv {
namespace {

const CodeRow* RowOf(int code) {
  for (const CodeRow& row : kCodeTable) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

std::string StandardText(int code) {
  if (const CodeRow* row = RowOf(code)) return std::string(row->standardText);
  return "Error " + std::to_string(code);
}

std::string MessageText(int code, std::string_view currentFilePath, std::string_view cause) {
  const CodeRow* row = RowOf(code);
  if (row != nullptr && !row->ownMessage.empty()) {
    std::string text(row->ownMessage);
    constexpr std::string_view kPath = "{path}";
    if (const std::size_t at = text.find(kPath); at != std::string::npos) {
      text.replace(at, kPath.size(), currentFilePath);
      // The file is named already: the cause follows on its own.
      if (!cause.empty()) text += " (" + std::string(cause) + ")";
      return text;
    }
    // The code's own text stays as it always was; what the step knew of the cause follows it.
    if (!cause.empty()) {
      text += " (" + (currentFilePath.empty() ? "" : std::string(currentFilePath) + ": ") + std::string(cause) + ")";
    }
    return text;
  }
  std::string text = StandardText(code);
  if (!currentFilePath.empty() && !cause.empty()) {
    text += " (" + std::string(currentFilePath) + ": " + std::string(cause) + ")";
  } else if (!currentFilePath.empty()) {
    text += " (" + std::string(currentFilePath) + ")";
  }
  return text;
}

std::string ErrorNumber(int code) { return "error " + std::to_string(code); }

}  // namespace kv
