#include "view/view_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "support/scratch_tree.h"
#include "view/ansi_renderer.h"
#include "view/file_io.h"
#include "view/html_renderer.h"
#include "view/macro_reader.h"
#include "view/options.h"

namespace kv::view {
namespace {

class ViewCommand : public testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& bytes) {
    dir_.Write(name, bytes);
    return dir_ / name;
  }

  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunView(*disk_, args, out_, err_);
  }

  const std::unique_ptr<Disk> disk_ = MakeSystemDisk();
  support::ScratchTree dir_;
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
  EXPECT_EQ(Run({dir_.Root() + "/doors.mnu", "--page", "2"}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "\x1b[91;40mtwo\x1b[0m\n");
  // A file of exactly the name given comes first.
  File("doors.mnu", "@POFF@exact\r\n");
  EXPECT_EQ(Run({dir_.Root() + "/doors.mnu"}), kExitOk) << err_.str();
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
  const MenuScreen screen = ReadMenu(bytes, BoardDialect::kPcBoard);
  for (std::optional<int> page :
       {std::optional<int>(), std::optional<int>(1), std::optional<int>(150), std::optional<int>(301)}) {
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
                            "@NOPAUSE@ (Wildcat), no Korvanel credit line of another board and no SAUCE "
                            "record; give --board pcb, wildcat, ansi, mystic, synchronet or wwiv\n");
  EXPECT_EQ(out_.str(), "");

  EXPECT_EQ(Run({menu, "--board=pcb"}), kExitOk);
  EXPECT_EQ(out_.str(), "Doors\n");
}

TEST_F(ViewCommand, HtmlGoesToTheFileNamedAndNothingToStdout) {
  const std::string menu = File("DOORS.MNU", kPcbMenu);
  const std::string html = dir_.Root() + "/menu.html";
  for (std::optional<int> page : {std::optional<int>{}, std::optional<int>{2}}) {
    std::vector<std::string> args = {menu, "--html", html};
    if (page) args.insert(args.end(), {"--page", std::to_string(*page)});
    ASSERT_EQ(Run(args), kExitOk) << err_.str();
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(ReadWholeFile(*disk_, html).bytes,
              RenderHtml(ReadMenu(kPcbMenu, BoardDialect::kPcBoard), "DOORS.MNU", page));
  }
}

// The HTML takes the place of the file it names: never the menu being shown, under any
// spelling, nor one of Korvanel's own files, there or not.
TEST_F(ViewCommand, HtmlIsNeverPutInThePlaceOfTheMenuOrKorvanelsFiles) {
  const std::string menu = File("DOORS.MNU", kPcbMenu);
  const std::string database = File("KORVANEL.DAT", "database bytes");
  const std::string shown = ": is the menu file shown: the HTML would replace it (name another file)";
  const auto own = [](const char* name) {
    return std::string(": is named ") + name +
           ", one of Korvanel's own files: the HTML would replace it (name "
           "another file)";
  };
  const std::pair<std::string, std::string> cases[] = {
      {menu, shown},
      {dir_.Root() + "/./DOORS.MNU", shown},
      {dir_.Root() + "/doors.mnu", shown},  // the name Korvanel and the other tools take for DOORS.MNU
      {database, own("KORVANEL.DAT")},
      {dir_.Root() + "/korvanel.cfg", own("KORVANEL.CFG")},
      {dir_.Root() + "/Error.Log", own("ERROR.LOG")},
      {dir_.Root() + "/door.sys",
       ": is named as the board's drop file DOOR.SYS: the HTML would replace it (name "
       "another file)"},
      {dir_.Root() + "/DORINFO1.DEF",
       ": is named as the board's drop file DORINFOx.DEF: the HTML would replace it "
       "(name another file)"},
  };
  for (const auto& [output, problem] : cases) {
    EXPECT_EQ(Run({menu, "--html", output}), kExitBadFile) << output;
    EXPECT_EQ(err_.str(), "korvanel-view: " + output + problem + "\n");
  }
  EXPECT_EQ(dir_.Read("DOORS.MNU"), kPcbMenu);
  EXPECT_EQ(dir_.Read("KORVANEL.DAT"), "database bytes");
  EXPECT_EQ(dir_.Listing(), (std::vector<std::string>{"DOORS.MNU", "KORVANEL.DAT"}));
}

// Written beside the old file and renamed over it: a reader sees the old page or the new,
// and a failure leaves the old one and no leftover.
TEST_F(ViewCommand, HtmlReplacesTheOldPageWhole) {
  const std::string menu = File("DOORS.MNU", kPcbMenu);
  const std::string html = File("menu.html", "the old page");
  File("menu.html.KVNEW", "a leftover of an interrupted write");
  ASSERT_EQ(Run({menu, "--html", html}), kExitOk) << err_.str();
  EXPECT_EQ(dir_.Read("menu.html"), RenderHtml(ReadMenu(kPcbMenu, BoardDialect::kPcBoard), "DOORS.MNU", {}));
  EXPECT_EQ(dir_.Listing(), (std::vector<std::string>{"DOORS.MNU", "menu.html"}));

  dir_.MakeDir("taken.html");
  EXPECT_EQ(Run({menu, "--html", dir_.Root() + "/taken.html"}), kExitBadFile);
  EXPECT_EQ(err_.str(), "korvanel-view: " + dir_.Root() + "/taken.html: Is a directory\n");
  EXPECT_EQ(dir_.Listing(), (std::vector<std::string>{"DOORS.MNU", "menu.html", "taken.html/"}));
}

// Past the bound, read or not: a menu of 9,999 doors is under 2 MB.
TEST_F(ViewCommand, RefusesAFileLargerThanAnyMenu) {
  std::string bytes = kPcbMenu;
  bytes.resize(kMaxMenuBytes + 1, 'x');
  const std::string menu = File("BIG.MNU", bytes);
  EXPECT_EQ(Run({menu}), kExitBadFile);
  EXPECT_EQ(err_.str(), "korvanel-view: " + menu +
                            ": 16777217 bytes, more than a menu file holds (one of 9,999 doors is under 2 MB): "
                            "korvanel-view reads at most 16 MiB\n");
  EXPECT_EQ(out_.str(), "");
  bytes.resize(kMaxMenuBytes);
  File("BIG.MNU", bytes);
  EXPECT_EQ(Run({menu, "--page", "1"}), kExitOk) << err_.str();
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
      {{dir_.Root() + "/NOPE.MNU"}, dir_.Root() + "/NOPE.MNU: No such file or directory"},
      {{dir_.Root()}, dir_.Root() + ": Is a directory"},
      {{empty}, empty + ": the file is empty"},
      {{menu, "--page", "3"}, menu + ": no page 3: the menu has 2 pages"},
      {{oneNoPage, "--page", "2"}, oneNoPage + ": no page 2: the menu has 1 page"},
      {{menu, "--html", dir_.Root() + "/none/out.html"}, dir_.Root() + "/none/out.html: No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), kExitBadFile) << c.message;
    EXPECT_EQ(err_.str(), "korvanel-view: " + c.message + "\n");
    EXPECT_EQ(out_.str(), "");
  }
}

}  // namespace
}  // namespace kv::view
