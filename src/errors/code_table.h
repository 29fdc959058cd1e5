#pragma once
// The error codes and their texts: the one place that names every failure.

#include <string>
#include <string_view>

namespace kv {

namespace code {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kStringFormulaTooComplex = 16;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kBadRecordLength = 59;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace code

// The code's standard text ("Input past end of file"); "Error N" for a code outside the table.
std::string StandardText(int code);

// The text the failure route shows and logs: the nine codes with a message of their own,
// otherwise the standard text with the current file path in parentheses, so the sysop
// knows which file to look at, and the cause after the path when the failing step knew it.
std::string MessageText(int code, std::string_view currentFilePath, std::string_view cause = {});

}  // namespace kv
