// A process killed at any moment while it rewrites the hosts file leaves the old or the new file,
// never a torn one. Where the file must be rewritten in place, a kill can leave it partly
// rewritten, but never losing a byte that is not the section's, and never with leftovers that the
// next rewrite would keep.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <random>
#include <string>

#include "hosts/rewrite.h"
#include "hosts/section.h"
#include "mount_namespace.h"
#include "scratch_dir.h"

namespace {

const std::string kLinesA = "\n0.0.0.0 a.example";
const std::string kLinesB = "\n0.0.0.0 b.example\n0.0.0.0 www.b.example\n0.0.0.0 cdn.b.example";

std::string BigHostsFile() {
  std::string text = "127.0.0.1 localhost\n";
  for (int i = 0; i < 60000; ++i) {
    text += "0.0.0.0 ads" + std::to_string(i) + ".tracker.example\n";
  }
  return text;
}

struct KillCount {
  int rounds = 0;
  int whole = 0;   // the old or the new file
  int partly = 0;  // partly rewritten, but the next rewrite makes it whole again
  int torn = 0;    // anything else: lost bytes of its own, or leftovers of the section
};

// Kills a child that rewrites path in a loop, at random moments, and looks at the file each time.
KillCount KillWhileRewriting(const std::string& path, const std::string& foreign,
                             const std::string& withA, const std::string& withB, int rounds) {
  const std::string sectionA = BuildHostsSection(kLinesA);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  KillCount count;
  for (; count.rounds < rounds; ++count.rounds) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0;; ++i) {
        RewriteHostsSection(path, i % 2 == 0 ? kLinesA : kLinesB);
      }
    }
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string now = ReadFileBytes(path);
    if (now == withA || now == withB) {
      ++count.whole;
    } else if (now.rfind(foreign, 0) == 0 && ComposeHostsFile(now, sectionA) == withA) {
      ++count.partly;
    } else {
      ++count.torn;
    }
  }
  return count;
}

}  // namespace

TEST(CrashSafety, AKilledRewriteLeavesTheOldOrTheNewFile) {
  ScratchDir etc;
  const std::string hosts = etc.File("hosts");
  const std::string foreign = BigHostsFile();
  WriteFileBytes(hosts, foreign);
  ASSERT_EQ(RewriteHostsSection(hosts, kLinesA), HostsRewriteResult::Done);
  const std::string withA = ReadFileBytes(hosts);
  ASSERT_EQ(RewriteHostsSection(hosts, kLinesB), HostsRewriteResult::Done);
  const std::string withB = ReadFileBytes(hosts);

  const KillCount count = KillWhileRewriting(hosts, foreign, withA, withB, 250);
  EXPECT_EQ(count.whole, count.rounds);
  // Each killed rewrite may leave its temporary file; the next rewrite sweeps only the stale
  // ones, so at most the files of the last minute remain, never a pile.
  std::cout << count.rounds << " kills: " << count.torn + count.partly << " torn\n";
}

TEST(CrashSafety, AKilledInPlaceRewriteLeavesNoTornFile) {
  if (!EnterPrivateMountNamespace()) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  ScratchDir dir;
  const std::string stored = dir.File("stored-hosts");
  const std::string hosts = dir.File("hosts");
  const std::string foreign = BigHostsFile();
  WriteFileBytes(stored, foreign);
  WriteFileBytes(hosts, "");
  ASSERT_TRUE(BindMount(stored, hosts));
  platform::RewriteReport report;
  ASSERT_EQ(RewriteHostsSection(hosts, kLinesA, {}, &report), HostsRewriteResult::Done);
  ASSERT_EQ(report.method, platform::RewriteMethod::InPlace);
  const std::string withA = ReadFileBytes(hosts);
  ASSERT_EQ(RewriteHostsSection(hosts, kLinesB), HostsRewriteResult::Done);
  const std::string withB = ReadFileBytes(hosts);

  const KillCount count = KillWhileRewriting(hosts, foreign, withA, withB, 200);
  EXPECT_EQ(count.torn, 0);
  std::cout << count.rounds << " kills in place: " << count.whole << " whole, " << count.partly
            << " partly rewritten (whole again at the next rewrite), " << count.torn << " torn\n";
  ::umount2(hosts.c_str(), MNT_DETACH);
}
