// A process killed at any moment while it rewrites the hosts file leaves the old or the new file,
// never a torn one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "hosts/rewrite.h"
#include "hosts/section.h"
#include "scratch_dir.h"

TEST(CrashSafety, AKilledRewriteLeavesTheOldOrTheNewFile) {
  ScratchDir etc;
  ScratchDir tmp;
  const std::string hosts = etc.File("hosts");

  std::string foreign = "127.0.0.1 localhost\n";
  for (int i = 0; i < 60000; ++i) {
    foreign += "0.0.0.0 ads" + std::to_string(i) + ".tracker.example\n";
  }
  const std::string linesA = "\n0.0.0.0 a.example";
  const std::string linesB = "\n0.0.0.0 b.example\n0.0.0.0 www.b.example";
  WriteFileBytes(hosts, foreign);
  ASSERT_EQ(RewriteHostsSection(hosts, tmp.Path(), linesA), HostsRewriteResult::Done);
  const std::string withA = ReadFileBytes(hosts);
  ASSERT_EQ(RewriteHostsSection(hosts, tmp.Path(), linesB), HostsRewriteResult::Done);
  const std::string withB = ReadFileBytes(hosts);

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  int torn = 0;
  for (int round = 0; round < 250; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i) {
        RewriteHostsSection(hosts, tmp.Path(), i % 2 == 0 ? linesA : linesB);
      }
    }
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::string now = ReadFileBytes(hosts);
    if (now != withA && now != withB) {
      ++torn;
    }
  }
  EXPECT_EQ(torn, 0);
}
