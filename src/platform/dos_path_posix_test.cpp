#include "platform/dos_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/counting_disk.h"
#include "support/scratch_tree.h"

namespace kv {
namespace {

TEST(DosPath, FindsExistingComponentsWhateverTheirCase) {
  support::ScratchTree dir;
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

// As on DOS and Windows, the blanks and dots that end a path are no part of its name; those
// inside it, and a path that is "." or "..", stay.
TEST(DosPath, TrailingBlanksAndDotsAreDropped) {
  support::ScratchTree dir;
  dir.Write("DOORS.MNU", "");
  ASSERT_EQ(::mkdir((dir / "kv").c_str(), 0755), 0);
  Disk& disk = RealDisk();
  for (const char* spelling : {"DOORS.MNU ", "DOORS.MNU.", "DOORS.MNU. . ", "doors.mnu  "}) {
    SCOPED_TRACE(std::string("\"") + spelling + "\"");
    EXPECT_EQ(MapDosPath(disk, dir.path() + "\\" + spelling), dir / "DOORS.MNU");
    EXPECT_EQ(PathMapper::AsWritten(dir.path() + "\\" + spelling).back(), spelling[0] == 'd' ? 'u' : 'U');
  }
  EXPECT_EQ(MapDosPath(disk, dir.path() + "\\NEW.TXT. "), dir / "NEW.TXT");
  EXPECT_EQ(MapDosPath(disk, dir.path() + "\\KV \\DOORS.MNU"), dir / "KV /DOORS.MNU");
  EXPECT_EQ(MapDosPath(disk, dir.path() + "\\kv\\.."), dir / "kv/..");
  EXPECT_EQ(MapDosPath(disk, dir.path() + "\\kv\\. "), dir / "kv");
  EXPECT_EQ(MapDosPath(disk, "."), ".");
}

TEST(DosPath, ExactNameFirstThenFirstInByteOrder) {
  support::ScratchTree dir;
  dir.Write("error.log", "");
  dir.Write("Error.Log", "");
  EXPECT_EQ(MapDosPath(RealDisk(), dir.path() + "/ERROR.LOG"), dir / "Error.Log");
  dir.Write("ERROR.LOG", "");
  EXPECT_EQ(MapDosPath(RealDisk(), dir.path() + "/ERROR.LOG"), dir / "ERROR.LOG");
}

TEST(DosPath, TheRememberingMapperMapsTheSame) {
  support::ScratchTree dir;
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

TEST(DosPath, APathSpelledAsOnDiskCostsOneStatAndNoListing) {
  support::ScratchTree dir;
  std::string deep = dir.path();
  for (const char* level : {"/A", "/B", "/C", "/D", "/E", "/F", "/KV"}) {
    deep += level;
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  dir.Write("A/B/C/D/E/F/KV/KORVANEL.CFG", "");
  dir.Write("A/B/C/D/E/F/KV/PCBOARD.SYS", "");
  support::CountingDisk disk;
  PathMapper mapper(disk);
  EXPECT_EQ(mapper.Map(deep + "\\KORVANEL.CFG"), deep + "/KORVANEL.CFG");
  EXPECT_EQ(disk.stats, 1);
  EXPECT_EQ(mapper.Map(deep + "/PCBOARD.SYS"), deep + "/PCBOARD.SYS");
  EXPECT_EQ(disk.stats, 2);
  EXPECT_EQ(mapper.Map(deep + "\\KORVANEL.CFG"), deep + "/KORVANEL.CFG");  // mapped before: no stat
  EXPECT_EQ(disk.stats, 2);
  EXPECT_TRUE(disk.listed.empty());
}

TEST(DosPath, EachDirectoryIsListedAtMostOnceARun) {
  support::ScratchTree dir;
  ASSERT_EQ(::mkdir((dir / "kv").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "kv/Gen").c_str(), 0755), 0);
  dir.Write("kv/Gen/Korvanel.Cfg", "");
  dir.Write("kv/Gen/pcboard.sys", "");
  support::CountingDisk disk;
  PathMapper mapper(disk);
  const std::vector<std::string> everyLevel = {dir.path(), dir / "kv", dir / "kv/Gen"};
  EXPECT_EQ(mapper.Map(dir.path() + "/KV/GEN\\KORVANEL.CFG"), dir / "kv/Gen/Korvanel.Cfg");
  EXPECT_EQ(disk.listed, everyLevel);
  // Other files of the same directory, by either separator, and one that does not exist yet.
  EXPECT_EQ(mapper.Map(dir.path() + "/KV/GEN/PCBOARD.SYS"), dir / "kv/Gen/pcboard.sys");
  EXPECT_EQ(mapper.Map(dir.path() + "/KV/GEN\\ERROR.LOG"), dir / "kv/Gen/ERROR.LOG");
  EXPECT_EQ(mapper.Map(dir.path() + "\\KV\\GEN\\"), dir / "kv/Gen");
  EXPECT_EQ(disk.listed, everyLevel);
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
