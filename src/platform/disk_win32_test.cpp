// The Win32 disk's paths: code page 437 bytes as wide text and back.
#include "platform/disk_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace kv {
namespace {

TEST(WidePath, CodePage437BytesBecomeTheirGlyphsAndControlsStayRefusable) {
  EXPECT_EQ(WidePath("C:\\KV\\M\x84NU.TXT"), L"C:\\KV\\M\u00E4NU.TXT");
  EXPECT_EQ(WidePath(std::string("A\x01", 2)), std::wstring(L"A\x01", 2));
  EXPECT_EQ(NarrowName(L"M\u00E4NU\u4E00.TXT"), "M\x84NU?.TXT");
}

}  // namespace
}  // namespace kv
