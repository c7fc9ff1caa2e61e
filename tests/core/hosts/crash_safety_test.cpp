// A process killed at any moment while it rewrites the hosts file leaves the old or the new file,
// never a torn one. Where the file must be rewritten in place, a kill can leave it partly
// rewritten, but never losing a byte that is not the section's, and the next rewrite finishes the
// interrupted one before anything else, so that nothing of it is left over.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/hosts/rewrite.h"
#include "core/hosts/section.h"
#include "core/platform/paths.h"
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

// Kills a child that rewrites path in a loop, at random moments, and looks at the file each time;
// one that is neither is given to the next rewrite.
KillCount KillWhileRewriting(const std::string& path, const std::string& foreign,
                             const std::string& withA, const std::string& withB, int rounds) {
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
    } else if (now.rfind(foreign, 0) == 0 &&
               RewriteHostsSection(path, kLinesA) == HostsRewriteResult::Done &&
               ReadFileBytes(path) == withA) {
      ++count.partly;
    } else {
      ++count.torn;
    }
  }
  return count;
}

}  // namespace

// The backups of these rewrites go into the test's own scratch folder, with whatever a killed
// rewrite leaves there.
class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetHostsBackupDir(backups.Path()); }
  void TearDown() override { platform::SetHostsBackupDir(""); }
  ScratchDir backups;
};

TEST_F(CrashSafety, AKilledRewriteLeavesTheOldOrTheNewFile) {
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

TEST_F(CrashSafety, AKilledInPlaceRewriteLeavesNoTornFile) {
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

namespace {

std::string ManyNames(int count, const std::string& prefix) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    lines += "\n0.0.0.0 " + prefix + std::to_string(i) + ".example";
  }
  return lines;
}

}  // namespace

// A section that shrinks or grows by 20,000 names, rewritten in place and killed at a random
// moment of one rewrite: the file is then the old one, the new one, or one that the next rewrite
// makes exactly the new one, with nothing of the old section left over.
TEST_F(CrashSafety, AKilledInPlaceRewriteOfABigSectionIsMadeWholeByTheNextRun) {
  if (!EnterPrivateMountNamespace()) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  ScratchDir dir;
  const std::string stored = dir.File("stored-hosts");
  const std::string hosts = dir.File("hosts");
  std::string foreign = "127.0.0.1 localhost\n";
  for (int i = 0; i < 2000; ++i) {
    foreign += "192.0.2." + std::to_string(i % 250) + " lan" + std::to_string(i) + ".example\n";
  }
  WriteFileBytes(stored, foreign);
  WriteFileBytes(hosts, "");
  ASSERT_TRUE(BindMount(stored, hosts));
  const std::string few = ManyNames(3, "few");
  const std::string many = ManyNames(20003, "many");
  const std::string withFew = ComposeHostsFile(foreign, BuildHostsSection(few));
  const std::string withMany = ComposeHostsFile(foreign, BuildHostsSection(many));

  struct Case {
    const char* what;
    const std::string& from;   // the file before the rewrite
    const std::string& lines;  // the section it is given
    const std::string& to;
  } cases[] = {{"shrinking", withMany, few, withFew}, {"growing", withFew, many, withMany}};
  constexpr int kKills = 150;
  std::mt19937 random(2026);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // How long the in-place part of one rewrite takes here: the kills fall anywhere within it.
    WriteFileBytes(stored, c.from);
    std::chrono::steady_clock::time_point checked;
    platform::SetRewriteObserverForTests([&](platform::RewriteStage stage) {
      if (stage == platform::RewriteStage::InPlace) {
        checked = std::chrono::steady_clock::now();
      }
    });
    platform::RewriteReport report;
    ASSERT_EQ(RewriteHostsSection(hosts, c.lines, {}, &report), HostsRewriteResult::Done);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - checked);
    platform::SetRewriteObserverForTests(nullptr);
    ASSERT_EQ(report.method, platform::RewriteMethod::InPlace);
    ASSERT_EQ(ReadFileBytes(stored), c.to);
    // Spread evenly on a log scale, from 10 microseconds on: the short writes early in it are hit
    // as often as the long flushes later.
    std::uniform_real_distribution<double> logDelay(std::log(10.0),
                                                    std::log(took.count() * 1.2 + 10.0));
    const auto delayUs = [&logDelay](std::mt19937& r) { return std::exp(logDelay(r)); };

    int whole = 0;
    int madeWhole = 0;
    int torn = 0;
    for (int round = 0; round < kKills; ++round) {
      WriteFileBytes(stored, c.from);
      int ready[2];
      ASSERT_EQ(::pipe(ready), 0);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        platform::SetRewriteObserverForTests([&](platform::RewriteStage stage) {
          if (stage == platform::RewriteStage::InPlace) {
            (void)!::write(ready[1], "x", 1);
          }
        });
        RewriteHostsSection(hosts, c.lines);
        std::_Exit(0);
      }
      ::close(ready[1]);
      char byte = 0;
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);
      ::close(ready[0]);
      ::usleep(static_cast<useconds_t>(delayUs(random)));
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      const std::string killed = ReadFileBytes(stored);
      if (killed == c.from || killed == c.to) {
        ++whole;
        continue;
      }
      // The next run, given the same section.
      if (RewriteHostsSection(hosts, c.lines) == HostsRewriteResult::Done &&
          ReadFileBytes(stored) == c.to) {
        ++madeWhole;
      } else {
        ++torn;
      }
    }
    std::cout << c.what << ", " << kKills << " kills in place: " << whole << " old or new, "
              << madeWhole << " made whole by the next run, " << torn << " torn\n";
    EXPECT_EQ(torn, 0);
  }
  ::umount2(hosts.c_str(), MNT_DETACH);
}

namespace {

// The intent records of in-place rewrites in the backup folder.
std::vector<std::string> IntentRecords(const std::string& folder) {
  std::vector<std::string> records;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (std::string_view(e->d_name).starts_with("hosts.intent-")) {
        records.push_back(folder + "/" + e->d_name);
      }
    }
    ::closedir(d);
  }
  return records;
}

// Runs a rewrite in a child that ends the moment its intent record is kept, before the first
// byte of the file is written: the file as it was, the record in place.
void StopAtIntent(const std::string& hosts, const std::string& lines) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::SetRewriteObserverForTests([](platform::RewriteStage stage) {
      if (stage == platform::RewriteStage::IntentKept) {
        std::_Exit(0);
      }
    });
    RewriteHostsSection(hosts, lines);
    std::_Exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no intent kept";
}

// The next rewrite: the file as it found it after finishing what was interrupted, before it
// started its own work.
std::string NextRun(const std::string& hosts, const std::string& stored, const std::string& lines) {
  std::string seen;
  platform::SetRewriteObserverForTests([&](platform::RewriteStage stage) {
    if (stage == platform::RewriteStage::Read && seen.empty()) {
      seen = ReadFileBytes(stored);
    }
  });
  EXPECT_EQ(RewriteHostsSection(hosts, lines), HostsRewriteResult::Done);
  platform::SetRewriteObserverForTests(nullptr);
  return seen;
}

class InterruptedInPlace : public CrashSafety {
 protected:
  void SetUp() override {
    if (!EnterPrivateMountNamespace()) {
      GTEST_SKIP() << "a private mount namespace needs root";
    }
    CrashSafety::SetUp();
    WriteFileBytes(stored, foreign);
    WriteFileBytes(hosts, "");
    ASSERT_TRUE(BindMount(stored, hosts));
  }
  void TearDown() override {
    ::umount2(hosts.c_str(), MNT_DETACH);
    CrashSafety::TearDown();
  }

  ScratchDir dir;
  std::string stored = dir.File("stored-hosts");
  std::string hosts = dir.File("hosts");
  std::string foreign = "127.0.0.1 localhost\n192.0.2.7 printer.lan\n";
  std::string few = ManyNames(3, "few");
  std::string some = ManyNames(300, "some");
  std::string withFew = ComposeHostsFile(foreign, BuildHostsSection(few));
  std::string withSome = ComposeHostsFile(foreign, BuildHostsSection(some));
};

}  // namespace

// A kill in the middle of the in-place write leaves the new bytes up to some byte and the old ones
// after it (or, for a shorter file, the new bytes not yet cut to their length). Each such file,
// cut at every 127th byte and at every page boundary, is made the new file by the next run before
// it reads it; so is one with a line that another program appended meanwhile.
TEST_F(InterruptedInPlace, TheNextRunFinishesItAtEveryByte) {
  const std::string late = "192.0.2.9 late.lan\n";
  struct Case {
    const char* what;
    const std::string& from;
    const std::string& lines;
    const std::string& to;
  } cases[] = {{"shrinking", withSome, few, withFew}, {"growing", withFew, some, withSome}};
  for (const Case& c : cases) {
    const size_t first = static_cast<size_t>(
        std::mismatch(c.from.begin(), c.from.end(), c.to.begin(), c.to.end()).first -
        c.from.begin());
    std::vector<size_t> cuts;
    for (size_t k = first; k <= c.to.size(); k += 127) {
      cuts.push_back(k);
    }
    for (size_t k = (first / 4096 + 1) * 4096; k < c.to.size(); k += 4096) {
      cuts.push_back(k);
    }
    cuts.push_back(c.to.size());
    for (size_t k : cuts) {
      for (bool appended : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + ", cut at " + std::to_string(k) +
                     (appended ? ", a line appended" : ""));
        if (appended && k >= c.from.size()) {
          continue;  // past the old end another program's line is not told from ours
        }
        WriteFileBytes(stored, c.from);
        StopAtIntent(hosts, c.lines);
        ASSERT_EQ(IntentRecords(backups.Path()).size(), 1u);
        const std::string rest = k < c.from.size() ? c.from.substr(k) : "";
        WriteFileBytes(stored, c.to.substr(0, k) + rest + (appended ? late : ""));
        const std::string whole = (k == first ? c.from : c.to) + (appended ? late : "");
        EXPECT_EQ(NextRun(hosts, stored, c.lines), whole);
        EXPECT_TRUE(IntentRecords(backups.Path()).empty());
      }
    }
  }
}

// A record that is damaged is never applied, and one whose file another program has changed
// since is refused: the file stays exactly as it is, and the record goes.
TEST_F(InterruptedInPlace, ADamagedOrStaleRecordIsNeverApplied) {
  const std::string other = "10.0.0.1 other.lan\n";
  struct Case {
    const char* what;
    std::function<void(const std::string& record)> damage;
    bool partly;  // the file partly rewritten, else replaced by another program's text
  } cases[] = {
      {"a byte of it changed",
       [](const std::string& record) {
         std::string bytes = ReadFileBytes(record);
         bytes[bytes.size() * 3 / 4] ^= 0x20;
         WriteFileBytes(record, bytes);
       },
       true},
      {"cut short",
       [](const std::string& record) {
         ASSERT_EQ(::truncate(record.c_str(), static_cast<off_t>(ReadFileBytes(record).size() / 2)),
                   0);
       },
       true},
      {"empty", [](const std::string& record) { WriteFileBytes(record, ""); }, true},
      {"the file changed by another program since", [](const std::string&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(stored, withSome);
    StopAtIntent(hosts, few);
    const auto records = IntentRecords(backups.Path());
    ASSERT_EQ(records.size(), 1u);
    c.damage(records.front());
    const std::string left =
        c.partly ? withFew.substr(0, withFew.size() / 2) + withSome.substr(withFew.size() / 2)
                 : other;
    WriteFileBytes(stored, left);
    EXPECT_EQ(NextRun(hosts, stored, few), left);
    EXPECT_TRUE(IntentRecords(backups.Path()).empty());
  }
}
