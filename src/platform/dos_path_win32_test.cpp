// DOS paths on Windows: native, one separator, the drive kept; the parent of each form.
#include "platform/dos_path.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(DosPath, WindowsPathsStayAsWrittenWithOneSeparator) {
  Disk& disk = RealDisk();
  EXPECT_EQ(MapDosPath(disk, "C:\\PCB\\KV\\KORVANEL.DAT"), "C:\\PCB\\KV\\KORVANEL.DAT");
  EXPECT_EQ(MapDosPath(disk, "c:/pcb//kv/korvanel.dat"), "c:\\pcb\\kv\\korvanel.dat");
  EXPECT_EQ(MapDosPath(disk, "C:DOORS.MNU"), "C:DOORS.MNU");  // the current directory of drive C
  EXPECT_EQ(MapDosPath(disk, "\\\\SERVER\\BBS\\DOORS.MNU"), "\\\\SERVER\\BBS\\DOORS.MNU");
  PathMapper mapper(disk);
  EXPECT_EQ(mapper.Map("KV/DOORS.MNU"), "KV\\DOORS.MNU");
}

TEST(DosPath, ParentOfWindowsPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\PCB\\DOORS.MNU", "C:\\PCB"},
      {"C:\\DOORS.MNU", "C:\\"},
      {"C:DOORS.MNU", "C:"},
      {"\\DOORS.MNU", "\\"},
      {"DOORS.MNU", ""},
      {"KV/DOORS.MNU", "KV"},
      {"C:/DOORS.MNU", "C:/"},
  };
  for (const auto& [path, parent] : cases) EXPECT_EQ(ParentOf(path), parent) << path;
}

TEST(DosPath, NameOfWindowsPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\PCB\\DOORS.MNU", "DOORS.MNU"},
      {"C:DOORS.MNU", "DOORS.MNU"},
      {"KV/DOORS.MNU", "DOORS.MNU"},
      {"DOORS.MNU", "DOORS.MNU"},
      {"C:\\", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(NameOf(path), name) << path;
}

}  // namespace
}  // namespace kv
