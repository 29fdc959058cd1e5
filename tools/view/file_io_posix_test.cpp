// korvanel-view on the special files of a POSIX system: refused unread, at once.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "support/scratch_tree.h"
#include "view/file_io.h"
#include "view/view_command.h"

namespace kv::view {
namespace {

TEST(ViewSpecialFiles, AreRefusedUnread) {
  const std::unique_ptr<Disk> disk = MakeSystemDisk();
  support::ScratchTree dir;
  ASSERT_EQ(::mkfifo((dir / "FIFO.MNU").c_str(), 0666), 0);  // nobody writes to it: a read would wait
  dir.Write("HUGE.MNU", "");
  ASSERT_EQ(::truncate((dir / "HUGE.MNU").c_str(), 5LL << 30), 0);  // sparse: no disk space used
  const std::pair<std::string, std::string> cases[] = {
      {dir / "FIFO.MNU",
       "not a regular file but a FIFO, socket or other special file: korvanel-view shows a menu file"},
      {"/dev/zero", "not a regular file but a device: korvanel-view shows a menu file"},
      {"/dev/urandom", "not a regular file but a device: korvanel-view shows a menu file"},
      {dir / "HUGE.MNU",
       "5368709120 bytes, more than a menu file holds (one of 9,999 doors is under 2 MB): "
       "korvanel-view reads at most 16 MiB"},
  };
  for (const auto& [path, problem] : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunView(*disk, {path, "--board", "pcb"}, out, err), kExitBadFile) << path;
    EXPECT_EQ(err.str(), "korvanel-view: " + path + ": " + problem + "\n");
    EXPECT_EQ(out.str(), "");
  }
}

// A link planted at the name the page is written under first is removed, never followed.
TEST(ViewSpecialFiles, ALinkAtTheTemporaryNameIsNotFollowed) {
  const std::unique_ptr<Disk> disk = MakeSystemDisk();
  support::ScratchTree dir;
  dir.Write("DOORS.MNU", "@POFF@one\r\n");
  dir.Write("victim", "keep me");
  ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "menu.html.KVNEW").c_str()), 0);
  std::ostringstream out, err;
  ASSERT_EQ(RunView(*disk, {dir / "DOORS.MNU", "--html", dir / "menu.html"}, out, err), kExitOk) << err.str();
  EXPECT_EQ(dir.Read("victim"), "keep me");
  EXPECT_FALSE(dir.Exists("menu.html.KVNEW"));
  EXPECT_NE(dir.Read("menu.html").find("one"), std::string::npos);
}

// A page shows the menu to whoever may read the page: it is never readable by more than the
// menu is, whatever the umask or the old page allowed (its owner may still write it).
TEST(ViewHtml, IsReadableByNoOneTheMenuKeepsOut) {
  const std::unique_ptr<Disk> disk = MakeSystemDisk();
  support::ScratchTree dir;
  const struct {
    unsigned menu, oldPage, page;  // oldPage 0: no page there before
  } cases[] = {{0600, 0, 0600}, {0640, 0, 0640}, {0400, 0644, 0600}, {0644, 0600, 0600}, {0644, 0, 0644}};
  const mode_t umask = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.menu) + " " + std::to_string(c.oldPage));
    dir.Write("DOORS.MNU", "@POFF@one\r\n", c.menu);
    if (c.oldPage != 0) dir.Write("doors.html", "the old page", c.oldPage);
    std::ostringstream out, err;
    EXPECT_EQ(RunView(*disk, {dir / "DOORS.MNU", "--html", dir / "doors.html"}, out, err), kExitOk) << err.str();
    struct stat page;
    ASSERT_EQ(::stat((dir / "doors.html").c_str(), &page), 0);
    EXPECT_EQ(page.st_mode & 07777, c.page);
    dir.Remove("doors.html");
  }
  ::umask(umask);
}

}  // namespace
}  // namespace kv::view
