#pragma once
// The error codes: the one table that names every failure Korvanel raises, with the code's
// standard text and, for nine of them, the message the failure route shows instead.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

struct CodeRow {
  int code;
  std::string_view name;
  std::string_view standardText;  // "Input past end of file"
  // What the failure route shows instead of the standard text and the current file in
  // parentheses; "{path}" stands for the current file. Empty: no message of its own.
  std::string_view ownMessage;
};

inline constexpr std::array kCodeTable = {
    CodeRow{5, "IllegalFunctionCall", "Illegal function call", ""},
    CodeRow{7, "OutOfMemory", "Out of memory", ""},
    CodeRow{14, "OutOfStringSpace", "Out of string space", ""},
    CodeRow{52, "BadFileNameOrNumber", "Bad file name or number", "Bad FileName or Number"},
    CodeRow{53, "FileNotFound", "File not found", "File {path} not found"},
    CodeRow{55, "FileAlreadyOpen", "File already open", ""},
    CodeRow{57, "DeviceIoError", "Device I/O error", ""},
    CodeRow{59, "BadRecordLength", "Bad record length", ""},
    CodeRow{61, "DiskFull", "Disk full", "Disk Full"},
    CodeRow{62, "InputPastEnd", "Input past end of file", ""},
    CodeRow{63, "BadRecordNumber", "Bad record number", ""},
    CodeRow{64, "BadFileName", "Bad file name", "Bad file name specified"},
    CodeRow{67, "TooManyFiles", "Too many files", ""},
    CodeRow{68, "DeviceUnavailable", "Device unavailable", ""},
    CodeRow{70, "PermissionDenied", "Permission denied", "Permission Denied"},
    CodeRow{71, "DiskNotReady", "Disk not ready", "Disk Not Ready"},
    CodeRow{72, "DiskMediaError", "Disk-media error", "Disk Media Error"},
    CodeRow{75, "PathFileAccessError", "Path/File access error", "Path/File Access Error"},
    CodeRow{76, "PathNotFound", "Path not found", "Path Not Found"},
};

// The code of the row named `name`; a name the table lacks does not compile.
consteval int CodeNamed(std::string_view name) {
  for (const CodeRow& row : kCodeTable) {
    if (row.name == name) return row.code;
  }
  throw "no such error code";
}

consteval bool EachCodeOnce() {
  for (std::size_t i = 0; i < kCodeTable.size(); ++i) {
    for (std::size_t j = i + 1; j < kCodeTable.size(); ++j) {
      if (kCodeTable[i].code == kCodeTable[j].code || kCodeTable[i].name == kCodeTable[j].name) return false;
    }
  }
  return true;
}
static_assert(EachCodeOnce(), "a code or a name is in the table twice");

namespace code {
inline constexpr int kIllegalFunctionCall = CodeNamed("IllegalFunctionCall");
inline constexpr int kOutOfMemory = CodeNamed("OutOfMemory");
inline constexpr int kOutOfStringSpace = CodeNamed("OutOfStringSpace");
inline constexpr int kBadFileNameOrNumber = CodeNamed("BadFileNameOrNumber");
inline constexpr int kFileNotFound = CodeNamed("FileNotFound");
inline constexpr int kFileAlreadyOpen = CodeNamed("FileAlreadyOpen");
inline constexpr int kDeviceIoError = CodeNamed("DeviceIoError");
inline constexpr int kBadRecordLength = CodeNamed("BadRecordLength");
inline constexpr int kDiskFull = CodeNamed("DiskFull");
inline constexpr int kInputPastEnd = CodeNamed("InputPastEnd");
inline constexpr int kBadRecordNumber = CodeNamed("BadRecordNumber");
inline constexpr int kBadFileName = CodeNamed("BadFileName");
inline constexpr int kTooManyFiles = CodeNamed("TooManyFiles");
inline constexpr int kDeviceUnavailable = CodeNamed("DeviceUnavailable");
inline constexpr int kPermissionDenied = CodeNamed("PermissionDenied");
inline constexpr int kDiskNotReady = CodeNamed("DiskNotReady");
inline constexpr int kDiskMediaError = CodeNamed("DiskMediaError");
inline constexpr int kPathFileAccessError = CodeNamed("PathFileAccessError");
inline constexpr int kPathNotFound = CodeNamed("PathNotFound");
}  // namespace code

// The code's standard text ("Input past end of file"); "Error N" for a code outside the table.
std::string StandardText(int code);

// The text the failure route shows and logs: the code's own message, otherwise the standard
// text with the current file path in parentheses, so the sysop knows which file to look at.
// When the failing step knew the cause, the file and the cause follow either text in
// parentheses: "Permission Denied (KV\KORVANEL.DAT: ...)".
std::string MessageText(int code, std::string_view currentFilePath, std::string_view cause = {});

// "error 62", as the tools name a code Korvanel would stop with.
std::string ErrorNumber(int code);

}  // namespace kv
