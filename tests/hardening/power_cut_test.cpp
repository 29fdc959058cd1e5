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

// The board on a fresh loop-mounted image, everything of it already on the disk; Cut() copies
// the image as it is on the disk at that moment and mounts the copy at after/.
class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_FOR_WINDOWS_PROGRAMS("a loop-mounted Linux file system");
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a loop image needs root";
    xfs_ = Installed("mkfs.xfs");
    if (!xfs_ && !Installed("mkfs.ext4")) GTEST_SKIP() << "neither mkfs.xfs nor mkfs.ext4 is installed";
    const Tree& tree = board_.tree;
    // Sparse: only what the file system writes takes room.
    tree.Write("disk.img", "");
    ASSERT_EQ(::truncate(tree.Path("disk.img").c_str(), 320LL * 1024 * 1024), 0);
    const RunResult made = xfs_ ? System("mkfs.xfs", {"-q", tree.Path("disk.img")})
                                : System("mkfs.ext4", {"-q", "-F", tree.Path("disk.img")});
    ASSERT_EQ(made.status, 0) << made.err;
    tree.MakeDir("mnt");
    tree.MakeDir("after");
    if (const std::string why = live_.Mount(tree.Path("disk.img"), tree.Path("mnt"), "loop"); !why.empty()) {
      GTEST_SKIP() << "cannot mount a loop image here: " << why;
    }
    const RunResult copied = System("cp", {"-a", "kv", "userinfo.dat", "DOORS.BBS", "mnt/"}, tree.Root());
    ASSERT_EQ(copied.status, 0) << copied.err;
    // The board as it was before the test is on the disk; what the test then writes is not, yet.
    ASSERT_EQ(System("sync", {"-f", tree.Path("mnt")}).status, 0);
  }

  void Cut() {
    const Tree& tree = board_.tree;
    ASSERT_EQ(System("cp", {"--sparse=always", tree.Path("disk.img"), tree.Path("copy.img")}).status, 0);
    const std::string why = after_.Mount(tree.Path("copy.img"), tree.Path("after"), xfs_ ? "loop,nouuid" : "loop");
    ASSERT_EQ(why, "") << "the copy of the image does not mount";
    std::printf("on %s\n", xfs_ ? "XFS" : "ext4");
  }

  Board board_;
  bool xfs_ = false;
  Mounted live_;
  Mounted after_;
};

TEST_F(PowerCut, RightAfterARunTheUseAndTheWholeNewMenuAreOnTheDisk) {
  const Tree& tree = board_.tree;
  RunOptions options;
  options.cwd = tree.Path("mnt");
  const RunResult run = board_.RunArgs({"1", "kv", "userinfo.dat"}, options);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_NO_FATAL_FAILURE(Cut());

  const Bytes menu = tree.ReadIfAny("after/DOORS.BBS");
  EXPECT_TRUE(UsedOnce(board_.InitialDatabase(), tree.ReadIfAny("after/kv/KORVANEL.DAT"), 1, kCaller, run));
  EXPECT_NE(menu, kOldMenu) << "the new menu was not on the disk";
  EXPECT_TRUE(WholePass(menu, ConfigLines("DOORS.BBS"), kListed)) << Escaped(menu);
}

// The sysop's tool puts a new KORVANEL.CFG in place the same way: after a cut right after it,
// the configuration is the new one, whole, and never a name with nothing behind it.
TEST_F(PowerCut, RightAfterConfigTheWholeNewConfigurationIsOnTheDisk) {
  if (KorvanelSetupBinary() == nullptr) GTEST_SKIP() << "korvanel-setup is not built in this tree";
  const Tree& tree = board_.tree;
  RunOptions options;
  options.cwd = tree.Path("mnt");
  const RunResult config = RunProgram(KorvanelSetupBinary(), {"config", "kv", "--real-names"}, options);
  ASSERT_EQ(config.status, 0) << config.out << config.err;
  const Bytes written = tree.ReadIfAny("mnt/kv/KORVANEL.CFG");
  ASSERT_NE(Escaped(written).find("REAL NAMES"), std::string::npos) << Escaped(written);
  ASSERT_NO_FATAL_FAILURE(Cut());

  EXPECT_EQ(Escaped(tree.ReadIfAny("after/kv/KORVANEL.CFG")), Escaped(written));
}

}  // namespace
}  // namespace hd
