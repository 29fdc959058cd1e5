#include "view/view_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "view/ansi_renderer.h"
#include "view/file_io.h"
#include "view/html_renderer.h"
#include "view/macro_reader.h"
#include "view/options.h"

namespace kv::view {
namespace {

class ViewCommand : public testing::Test {
 protected:
  void SetUp() override {
    // create_directory refuses a name already there: a unique scratch directory on every system.
    std::random_device seed;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const std::filesystem::path candidate = base / ("korvanel-view-test-" + std::to_string(seed()));
      if (std::filesystem::create_directory(candidate)) dir_ = candidate.generic_string();
    }
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunView(args, out_, err_);
  }

  std::string dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

const std::string kPcbMenu = "@CLS@@POFF@@X0CKorvanel\r\n\xB3one\r\n@MORE@\r\n@POFF@two\r\n";

TEST_F(ViewCommand, ShowsTheMenuOfTheBoardItNames) {
  const std::string menu = File("DOORS.MNU", kPcbMenu);
  EXPECT_EQ(Run({menu}), kExitOk);
  EXPECT_EQ(out_.str(),
            "\x1b[91;40mKorvanel\x1b[0m\n"
            "\x1b[91;40m\u2502one\x1b[0m\n"
            "\x1b[0;7m @MORE@ - page 2 of 2 \x1b[0m\n"
            "\x1b[91;40mtwo\x1b[0m\n");
  EXPECT_EQ(err_.str(), "");

  EXPECT_EQ(Run({menu, "--page", "2"}), kExitOk);
  EXPECT_EQ(out_.str(), "\x1b[91;40mtwo\x1b[0m\n");
}

// Korvanel wrote DOORS.MNU; the sysop types the name as the other two programs take it.
TEST_F(ViewCommand, FindsTheMenuWhateverTheLetterCase) {
  File("DOORS.MNU", kPcbMenu);
  EXPECT_EQ(Run({dir_ + "/doors.mnu", "--page", "2"}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "\x1b[91;40mtwo\x1b[0m\n");
  // A file of exactly the name given comes first.
  File("doors.mnu", "@POFF@exact\r\n");
  EXPECT_EQ(Run({dir_ + "/doors.mnu"}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "exact\n");
}

// A menu far larger than the output buffer comes out whole, for all pages and for one.
TEST_F(ViewCommand, ALargeMenuStreamsTheBytesTheScreenRenders) {
  std::string bytes = "@CLS@@POFF@@X0CKorvanel\r\n";
  for (int page = 1; page <= 300; ++page) {
    for (int row = 0; row < 16; ++row) {
      bytes += "@X0B\xB3@X0E" + std::to_string(page * 100 + row) + " @X0FDoor \xDA\xC4\xBF\xB0\xB1\xB2@X09\xB3\r\n";
    }
    bytes += "@X1F\xC0\xC4\xC4\xD9\r\n@MORE@\r\n";
  }
  const std::string menu = File("DOORS.MNU", bytes);
  const MenuScreen screen = ReadMenu(bytes, Board::kPcBoard);
  for (std::optional<int> page : {std::optional<int>(), std::optional<int>(1), std::optional<int>(150),
                                  std::optional<int>(301)}) {
    std::vector<std::string> args = {menu};
    if (page) args.insert(args.end(), {"--page", std::to_string(*page)});
    EXPECT_EQ(Run(args), kExitOk);
    EXPECT_EQ(out_.str(), RenderAnsi(screen, page)) << (page ? *page : 0);
  }
  EXPECT_GT(RenderAnsi(screen).size(), 4u * 64 * 1024);
}

TEST_F(ViewCommand, BoardGivenOverridesTheCreditLines) {
  const std::string menu = File("DOORS.MNU", kPcbMenu);
  EXPECT_EQ(Run({menu, "--board", "wildcat"}), kExitOk);
  EXPECT_EQ(out_.str(), "@POFF@@X0CKorvanel\n\u2502one\n@MORE@\n@POFF@two\n");
}

TEST_F(ViewCommand, FileWithoutCreditLinesNeedsTheBoard) {
  const std::string menu = File("plain.txt", "Doors\r\n");
  EXPECT_EQ(Run({menu}), kExitBadFile);
  EXPECT_EQ(err_.str(), "korvanel-view: " + menu +
                            ": cannot tell the board: no line starts with @POFF@ (PCBoard) or "
                            "@NOPAUSE@ (Wildcat); give --board pcb or --board wildcat\n");
  EXPECT_EQ(out_.str(), "");

  EXPECT_EQ(Run({menu, "--board=pcb"}), kExitOk);
  EXPECT_EQ(out_.str(), "Doors\n");
}

TEST_F(ViewCommand, HtmlGoesToTheFileNamedAndNothingToStdout) {
  const std::string menu = File("DOORS.MNU", kPcbMenu);
  const std::string html = dir_ + "/menu.html";
  for (std::optional<int> page : {std::optional<int>{}, std::optional<int>{2}}) {
    std::vector<std::string> args = {menu, "--html", html};
    if (page) args.insert(args.end(), {"--page", std::to_string(*page)});
    ASSERT_EQ(Run(args), kExitOk) << err_.str();
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(ReadWholeFile(html).bytes,
              RenderHtml(ReadMenu(kPcbMenu, Board::kPcBoard), "DOORS.MNU", page));
  }
}

TEST_F(ViewCommand, HelpGoesToStdout) {
  EXPECT_EQ(Run({"--help"}), kExitOk);
  EXPECT_EQ(out_.str(), UsageText());
  EXPECT_EQ(err_.str(), "");
}

TEST_F(ViewCommand, UsageErrorPointsToHelp) {
  EXPECT_EQ(Run({"DOORS.MNU", "--page", "none"}), kExitUsage);
  EXPECT_EQ(err_.str(),
            "korvanel-view: --page takes a page number from 1 to 1000000, not 'none'\n"
            "Try 'korvanel-view --help' for more information.\n");
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ViewCommand, BadFilesAreNamedWithTheirProblem) {
  const std::string menu = File("DOORS.MNU", kPcbMenu);
  const std::string oneNoPage = File("ONE.MNU", "@POFF@x\r\n");
  const std::string empty = File("EMPTY.MNU", "");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{dir_ + "/NOPE.MNU"}, dir_ + "/NOPE.MNU: No such file or directory"},
      {{dir_}, dir_ + ": Is a directory"},
      {{empty}, empty + ": the file is empty"},
      {{menu, "--page", "3"}, menu + ": no page 3: the menu has 2 pages"},
      {{oneNoPage, "--page", "2"}, oneNoPage + ": no page 2: the menu has 1 page"},
      {{menu, "--html", dir_ + "/none/out.html"},
       dir_ + "/none/out.html: No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), kExitBadFile) << c.message;
    EXPECT_EQ(err_.str(), "korvanel-view: " + c.message + "\n");
    EXPECT_EQ(out_.str(), "");
  }
}

}  // namespace
}  // namespace kv::view
