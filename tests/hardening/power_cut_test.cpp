// A power cut right after a run, on a real file system: the board lives on a loop-mounted XFS
// (or ext4) image, and the image file is copied while it is still mounted, as soon as the run
// has ended. What the kernel had not yet written back is missing from the copy, as it would be
// from the disk after a cut; the copy, mounted, must hold the run's use and its whole new menu.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace hd {
namespace {

const std::vector<unsigned> kListed = {1, 2};  // the board's door 3 is deleted

// On PATH, or where the system keeps its tools for root.
std::string Find(const std::string& name) {
  for (const std::string& file : {kv::support::ProgramFile(name), "/usr/sbin/" + name, "/sbin/" + name}) {
    if (file.find('/') != std::string::npos && ::access(file.c_str(), X_OK) == 0) return file;
  }
  return "";
}

bool Installed(const std::string& name) { return !Find(name).empty(); }

RunResult System(const std::string& program, const std::vector<std::string>& args, const std::string& cwd = "") {
  RunOptions options;
  options.launcher = {};
  options.cwd = cwd;
  options.timeoutSeconds = 60;
  const std::string file = Find(program);
  return RunProgram(file.empty() ? program : file, args, options);
}

// Unmounts what the test mounted, whatever way it ends.
class Mounted {
 public:
  Mounted() = default;
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;
  ~Mounted() {
    if (!point_.empty()) System("umount", {point_});
  }
  // An empty text when mounted, else why not.
  std::string Mount(const std::string& image, const std::string& point, const std::string& options) {
    const RunResult mounted = System("mount", {"-o", options, image, point});
    if (mounted.status != 0) return mounted.out + mounted.err;
    point_ = point;
    return "";
  }

 private:
  std::string point_;
};

TEST(PowerCut, RightAfterARunTheUseAndTheWholeNewMenuAreOnTheDisk) {
  SKIP_FOR_WINDOWS_PROGRAMS("a loop-mounted Linux file system");
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a loop image needs root";
  const bool xfs = Installed("mkfs.xfs");
  if (!xfs && !Installed("mkfs.ext4")) GTEST_SKIP() << "neither mkfs.xfs nor mkfs.ext4 is installed";
  Board board;
  const Tree& tree = board.tree;
  const std::string image = tree.Path("disk.img"), copy = tree.Path("copy.img");
  {
    // Sparse: only what the file system writes takes room.
    tree.Write("disk.img", "");
    ASSERT_EQ(::truncate(image.c_str(), 320LL * 1024 * 1024), 0);
  }
  const RunResult made = xfs ? System("mkfs.xfs", {"-q", image}) : System("mkfs.ext4", {"-q", "-F", image});
  ASSERT_EQ(made.status, 0) << made.err;
  tree.MakeDir("mnt");
  tree.MakeDir("after");
  Mounted live;
  if (const std::string why = live.Mount(image, tree.Path("mnt"), "loop"); !why.empty()) {
    GTEST_SKIP() << "cannot mount a loop image here: " << why;
  }
  const RunResult copied = System("cp", {"-a", "kv", "userinfo.dat", "DOORS.BBS", "mnt/"}, tree.Root());
  ASSERT_EQ(copied.status, 0) << copied.err;
  // The board as it was before the run is on the disk; the run's own writes are not, yet.
  ASSERT_EQ(System("sync", {"-f", tree.Path("mnt")}).status, 0);

  RunOptions options;
  options.cwd = tree.Path("mnt");
  const RunResult run = board.RunArgs({"1", "kv", "userinfo.dat"}, options);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(System("cp", {"--sparse=always", image, copy}).status, 0);

  Mounted after;
  const std::string why = after.Mount(copy, tree.Path("after"), xfs ? "loop,nouuid" : "loop");
  ASSERT_EQ(why, "") << "the copy of the image does not mount";
  const Bytes menu = tree.ReadIfAny("after/DOORS.BBS");
  EXPECT_TRUE(UsedOnce(board.InitialDatabase(), tree.ReadIfAny("after/kv/KORVANEL.DAT"), 1, kCaller, run));
  EXPECT_NE(menu, kOldMenu) << "the new menu was not on the disk";
  EXPECT_TRUE(WholePass(menu, ConfigLines("DOORS.BBS"), kListed)) << Escaped(menu);
  std::printf("on %s\n", xfs ? "XFS" : "ext4");
}

}  // namespace
}  // namespace hd
