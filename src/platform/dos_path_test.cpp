#include "platform/dos_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/temp_dir.h"

namespace kv {
namespace {

TEST(DosPath, FindsExistingComponentsWhateverTheirCase) {
  testing::TempDir dir;
  ASSERT_EQ(::mkdir((dir / "kv").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "kv/Gen").c_str(), 0755), 0);
  dir.Write("kv/Gen/doors.mnu", "");
  std::string upper = dir.path();
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Disk& disk = RealDisk();
  EXPECT_EQ(MapDosPath(disk, upper + "\\KV\\GEN\\DOORS.MNU"), dir / "kv/Gen/doors.mnu");
  EXPECT_EQ(MapDosPath(disk, "C:" + upper + "/KV\\GEN/DOORS.MNU"), dir / "kv/Gen/doors.mnu");
  // A missing component keeps its spelling, so a new file gets the name as written.
  EXPECT_EQ(MapDosPath(disk, upper + "\\KV\\NEW.LOG"), dir / "kv/NEW.LOG");
  EXPECT_EQ(MapDosPath(disk, upper + "\\KV\\NODIR\\X"), dir / "kv/NODIR/X");
}

TEST(DosPath, ExactNameFirstThenFirstInByteOrder) {
  testing::TempDir dir;
  dir.Write("error.log", "");
  dir.Write("Error.Log", "");
  EXPECT_EQ(MapDosPath(RealDisk(), dir.path() + "/ERROR.LOG"), dir / "Error.Log");
  dir.Write("ERROR.LOG", "");
  EXPECT_EQ(MapDosPath(RealDisk(), dir.path() + "/ERROR.LOG"), dir / "ERROR.LOG");
}

TEST(DosPath, TheRememberingMapperMapsTheSame) {
  testing::TempDir dir;
  ASSERT_EQ(::mkdir((dir / "kv").c_str(), 0755), 0);
  dir.Write("kv/Korvanel.Cfg", "");
  PathMapper mapper(RealDisk());
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(mapper.Map(dir.path() + "/KV\\KORVANEL.CFG"), dir / "kv/Korvanel.Cfg");
    EXPECT_EQ(mapper.Map(dir.path() + "/KV\\NEW.DAT"), dir / "kv/NEW.DAT");
    EXPECT_EQ(mapper.Map("C:\\"), "/");
    EXPECT_EQ(mapper.Map("C:\\NOSUCHDIR"), "/NOSUCHDIR");
    EXPECT_EQ(mapper.Map("\\KORVANEL.CFG"), "/KORVANEL.CFG");
  }
}

TEST(DosPath, DriveAndRoot) {
  Disk& disk = RealDisk();
  EXPECT_EQ(MapDosPath(disk, "\\KORVANEL.CFG"), "/KORVANEL.CFG");
  EXPECT_EQ(MapDosPath(disk, "C:\\"), "/");
  EXPECT_EQ(MapDosPath(disk, "C:NOSUCH.CFG"), "NOSUCH.CFG");  // drive-relative: the current directory
  EXPECT_EQ(MapDosPath(disk, "NOSUCH\\\\X.CFG"), "NOSUCH/X.CFG");
}

}  // namespace
}  // namespace kv
