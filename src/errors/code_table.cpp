#include "errors/code_table.h"

#include <array>
#include <utility>

namespace kv {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 21> kStandardTexts = {{
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
}};

}  // namespace

std::string StandardText(int code) {
  for (const auto& [number, text] : kStandardTexts) {
    if (number == code) return std::string(text);
  }
  return "Error " + std::to_string(code);
}

std::string MessageText(int code, std::string_view currentFilePath, std::string_view cause) {
  switch (code) {
    case 52: return "Bad FileName or Number";
    case 53: return "File " + std::string(currentFilePath) + " not found";
    case 61: return "Disk Full";
    case 64: return "Bad file name specified";
    case 70: return "Permission Denied";
    case 71: return "Disk Not Ready";
    case 72: return "Disk Media Error";
    case 75: return "Path/File Access Error";
    case 76: return "Path Not Found";
    default: break;
  }
  std::string text = StandardText(code);
  if (!currentFilePath.empty() && !cause.empty()) {
    text += " (" + std::string(currentFilePath) + ": " + std::string(cause) + ")";
  } else if (!currentFilePath.empty()) {
    text += " (" + std::string(currentFilePath) + ")";
  }
  return text;
}

}  // namespace kv
