#pragma once
// The Win32 Disk's one table from GetLastError to what went wrong, and the path bytes
// (code page 437) as the UTF-16 the W calls take.

#include <string>

#include "platform/disk.h"

namespace kv {

DiskError ErrorOfWin32(unsigned long error);

// Each byte through the code page 437 table; control bytes stay themselves, so that
// Windows refuses them as a name.
std::wstring WidePath(const std::string& path);
// A name Windows reports, back in code page 437 ('?' for what the code page lacks).
std::string NarrowName(const wchar_t* name);

}  // namespace kv
