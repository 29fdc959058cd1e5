// A console that takes nothing: standard output a full pipe that nobody reads. Once it has
// taken nothing for ten seconds the run writes to it no more and finishes its job: the use
// counted and the menu written, or, for a run that fails, its record in ERROR.LOG.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace hd {
namespace {

// A pipe filled to the brim, its read end held open and never read.
class FullPipe {
 public:
  FullPipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    read_ = fds[0];
    write_ = fds[1];
    const int flags = ::fcntl(write_, F_GETFL);
    ::fcntl(write_, F_SETFL, flags | O_NONBLOCK);
    const std::string filler(4096, 'F');
    while (::write(write_, filler.data(), filler.size()) > 0) {
    }
    ::fcntl(write_, F_SETFL, flags);  // the run gets an ordinary, blocking pipe
  }
  ~FullPipe() {
    if (read_ >= 0) ::close(read_);
    if (write_ >= 0) ::close(write_);
  }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;
  int WriteEnd() const { return write_; }

 private:
  int read_ = -1, write_ = -1;
};

TEST(ConsoleNobodyReads, TheRunGivesItUpAndFinishesItsJob) {
  SKIP_FOR_WINDOWS_PROGRAMS("Wine puts a pipe's output through files");
  Board used, failing;
  failing.tree.Remove("userinfo.dat");
  FullPipe usedPipe, failingPipe;
  ASSERT_GE(usedPipe.WriteEnd(), 0);
  ASSERT_GE(failingPipe.WriteEnd(), 0);

  // Both at once: each waits out the ten seconds of its own console. The outer bound only
  // keeps a hang from stopping the suite.
  RunOptions options;
  options.timeoutSeconds = 60;
  options.cwd = used.tree.Root();
  options.stdoutFd = usedPipe.WriteEnd();
  const Started a = StartKorvanel({"1", "kv", "userinfo.dat"}, options);
  options.cwd = failing.tree.Root();
  options.stdoutFd = failingPipe.WriteEnd();
  const Started b = StartKorvanel({"1", "kv", "userinfo.dat"}, options);
  const RunResult ra = Finish(a), rb = Finish(b);

  ASSERT_FALSE(ra.hung) << "a run whose console takes nothing never ended";
  EXPECT_EQ(ra.status, 0) << ra.err;
  EXPECT_TRUE(UsedOnce(used.InitialDatabase(), used.Database(), 1, kCaller, ra));
  EXPECT_TRUE(WholePass(used.tree.ReadIfAny("DOORS.BBS"), ConfigLines("DOORS.BBS"), {1, 2}));  // door 3 is deleted
  EXPECT_FALSE(used.tree.Exists("kv/ERROR.LOG")) << Escaped(used.Log());

  ASSERT_FALSE(rb.hung) << "a failing run whose console takes nothing never ended";
  EXPECT_EQ(rb.status, 0) << rb.err;
  EXPECT_TRUE(HoldsOneNewRecord(failing.Log(), "", 53, "File USERINFO.DAT not found", rb));
  EXPECT_BYTES(failing.InitialDatabase(), failing.Database());
}

}  // namespace
}  // namespace hd
