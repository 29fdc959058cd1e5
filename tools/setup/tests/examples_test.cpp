// The example boards in examples/: sound by check, and a two-page menu when Korvanel runs
// on a copy of each, as the README's main command does with the PCBoard one.

#include <filesystem>

#include <gtest/gtest.h>

#include "harness.h"

namespace kvtest {
namespace {

struct Example {
  const char* directory;
  const char* callerFile;
  const char* menu;
  const char* pageBreak;
};

TEST(Examples, EachBoardChecksCleanAndMakesATwoPageMenu) {
  for (const Example& example : {Example{"pcboard", "PCBOARD.SYS", "DOORS.MNU", "\r\n@MORE@\r\n"},
                                 Example{"wildcat", "USERINFO.DAT", "DOORS.BBS", "\r\n@PAUSE@\r\n"}}) {
    SCOPED_TRACE(example.directory);
    const std::string source = std::string(KORVANEL_EXAMPLES_DIR) + "/" + example.directory;
    Result check = RunSetup({"check", source});
    EXPECT_EQ(check.status, 0) << check.err;

    TempDir temp;
    std::filesystem::copy(source, temp.path(), std::filesystem::copy_options::recursive);
    Result run = RunKorvanel({"7", temp.path(), temp / example.callerFile}, temp.path());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(FileExists(temp / "ERROR.LOG")) << ReadFile(temp / "ERROR.LOG");

    const std::string menu = ReadFile(temp / example.menu);
    const std::size_t pageBreak = menu.find(example.pageBreak);
    ASSERT_NE(pageBreak, std::string::npos) << "no second page";
    EXPECT_EQ(menu.find(example.pageBreak, pageBreak + 1), std::string::npos) << "more than two pages";
    EXPECT_NE(menu.find("\xb3", pageBreak), std::string::npos) << "page 2 holds no rows";
    EXPECT_EQ(menu.find("DELETED"), std::string::npos);
    // The door of this run shows its new caller and one more use.
    EXPECT_NE(menu.find("Ye Olde Tavern"), std::string::npos);
    EXPECT_NE(menu.find("SYSOP                 "), std::string::npos);
    EXPECT_NE(menu.find("   121"), std::string::npos);
  }
}

}  // namespace
}  // namespace kvtest
