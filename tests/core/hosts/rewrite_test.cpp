// Rewriting a hosts file on disk: what the file keeps (bytes, owner, mode, extended attributes),
// what is left behind (nothing), and what happens when other programs write to it meanwhile.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/hosts/rewrite.h"
#include "core/hosts/section.h"
#include "core/platform/paths.h"
#include "mount_namespace.h"
#include "scratch_dir.h"

namespace {

const std::string kStart(kSectionStartMarker);
const std::string kEnd(kSectionEndMarker);
const std::string kLines = "\n0.0.0.0 a.com\n0.0.0.0 www.a.com";
const std::string kSectionText =
    kStart + "\n\n0.0.0.0 a.com\n:: a.com\n0.0.0.0 www.a.com\n:: www.a.com\n\n" + kEnd + "\n";

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") {
        names.insert(n);
      }
    }
    ::closedir(d);
  }
  return names;
}

void AppendLine(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ::close(fd);
}

std::string Xattr(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string("<none>") : std::string(value, static_cast<size_t>(n));
}

// Waits for the clock tick after the file's last change: a file read from then on is read
// "settled", its status telling every later change of its bytes.
void WaitForTheNextTick(const std::string& path) {
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const auto after = [](const timespec& a, const timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
  };
  timespec now{};
  while (::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
         !(after(now, st.st_ctim) && after(now, st.st_mtim))) {
    ::sched_yield();
  }
}

// How many times the file watched by an inotify descriptor was read since the last call.
int ReadsSeen(int watch) {
  int reads = 0;
  alignas(inotify_event) char events[4096];
  ssize_t n = 0;
  while ((n = ::read(watch, events, sizeof events)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      reads += (event->mask & IN_ACCESS) != 0 ? 1 : 0;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return reads;
}

// The backups of every rewrite go into a scratch folder of the test's own, which goes with it.
class RewriteTest : public ::testing::Test {
 protected:
  RewriteTest() { platform::SetHostsBackupDir(backups.File("backups")); }
  ~RewriteTest() override {
    platform::SetRewriteObserverForTests(nullptr);
    platform::SetHostsBackupDir("");
  }

  HostsRewriteResult Rewrite(platform::RewriteReport* report = nullptr) {
    return RewriteHostsSection(hosts, kLines, {}, report);
  }

  ScratchDir backups;
  ScratchDir etc;
  std::string hosts = etc.File("hosts");
};

}  // namespace

TEST_F(RewriteTest, KeepsEveryForeignByteAndLeavesNothingBehind) {
  ScratchDir tmp;
  ::setenv("TMPDIR", tmp.Path().c_str(), 1);
  const std::string foreign = std::string("127.0.0.1 localhost\r\n# caf\xc3\xa9 \xff\0x\n", 30) +
                              std::string(9000, 'L') + "\nlast line without end";
  WriteFileBytes(hosts, foreign + "\n" + kStart + "\n\n0.0.0.0 old.example\n\n" + kEnd + "\nafter");
  platform::RewriteReport report;
  ASSERT_EQ(Rewrite(&report), HostsRewriteResult::Done);
  EXPECT_EQ(ReadFileBytes(hosts), foreign + "\nafter\n\n" + kSectionText);
  EXPECT_EQ(report.method, platform::RewriteMethod::Renamed);
  EXPECT_EQ(report.attempts, 1);
  EXPECT_EQ(Entries(etc.Path()), std::set<std::string>{"hosts"});
  EXPECT_TRUE(Entries(tmp.Path()).empty());  // no copy in the temporary folder
  ::unsetenv("TMPDIR");
}

TEST_F(RewriteTest, OwnerGroupModeAndExtendedAttributesSurvive) {
  WriteFileBytes(hosts, "127.0.0.1 localhost\n");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(hosts.c_str(), 1234, 5678), 0);
  }
  ASSERT_EQ(::chmod(hosts.c_str(), 0640), 0);
  // A user attribute, and an access list giving user 4321 read access (version 2, then
  // tag/permissions/id for the owner, user 4321, the group, the mask and the others).
  const bool userAttributes = ::setxattr(hosts.c_str(), "user.origin", "admin", 5, 0) == 0;
  const unsigned char acl[] = {2,    0, 0, 0,                           //
                               1,    0, 6, 0, 0xff, 0xff, 0xff, 0xff,   // owner rw
                               2,    0, 4, 0, 0xe1, 0x10, 0,    0,      // user 4321 r
                               4,    0, 4, 0, 0xff, 0xff, 0xff, 0xff,   // group r
                               0x10, 0, 4, 0, 0xff, 0xff, 0xff, 0xff,   // mask r
                               0x20, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};  // others none
  const bool accessLists =
      ::setxattr(hosts.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
  struct stat before {};
  ASSERT_EQ(::stat(hosts.c_str(), &before), 0);
  const std::string aclBefore = Xattr(hosts, "system.posix_acl_access");

  ASSERT_EQ(Rewrite(), HostsRewriteResult::Done);
  struct stat after {};
  ASSERT_EQ(::stat(hosts.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the old one's place
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  if (userAttributes) {
    EXPECT_EQ(Xattr(hosts, "user.origin"), "admin");
  }
  if (accessLists) {
    EXPECT_EQ(Xattr(hosts, "system.posix_acl_access"), aclBefore);
  }
  if (!userAttributes && !accessLists) {
    GTEST_SKIP() << "this file system keeps no extended attributes";
  }
}

TEST_F(RewriteTest, AReadOnlyHostsFileIsNeverMadeWritable) {
  WriteFileBytes(hosts, "127.0.0.1 localhost\n");
  ASSERT_EQ(::chmod(hosts.c_str(), 0444), 0);
  std::vector<int> modesSeen;
  platform::SetRewriteObserverForTests(
      [&](platform::RewriteStage) { modesSeen.push_back(platform::GetFileMode(hosts)); });
  ASSERT_EQ(Rewrite(), HostsRewriteResult::Done);
  EXPECT_EQ(modesSeen, (std::vector<int>{0444, 0444, 0444}));
  EXPECT_EQ(platform::GetFileMode(hosts), 0444);
  EXPECT_EQ(ReadFileBytes(hosts), "127.0.0.1 localhost\n\n" + kSectionText);
}

TEST_F(RewriteTest, AnOwnerWhoCannotWriteTheFolderChangesNothing) {
  WriteFileBytes(hosts, "127.0.0.1 localhost\n");
  ASSERT_EQ(::chown(hosts.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(hosts.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(etc.Path().c_str(), 0755), 0);
  const std::string result =
      RunAsNobody([&] { return std::to_string(static_cast<int>(Rewrite())); });
  EXPECT_EQ(result, std::to_string(static_cast<int>(HostsRewriteResult::ReplaceFailed)));
  EXPECT_EQ(platform::GetFileMode(hosts), 0444);
  EXPECT_EQ(ReadFileBytes(hosts), "127.0.0.1 localhost\n");
  EXPECT_EQ(Entries(etc.Path()), std::set<std::string>{"hosts"});
}

TEST_F(RewriteTest, WhatCannotBeReadOrReplacedIsLeftAlone) {
  struct Case {
    const char* what;
    std::string path;
    HostsRewriteResult result;
  } cases[] = {
      {"nothing there", etc.File("missing"), HostsRewriteResult::HostsNotFound},
      {"a folder", etc.Path(), HostsRewriteResult::ReadFailed},
      {"a device behind a link", etc.File("null-link"), HostsRewriteResult::ReplaceFailed},
      {"a pipe (never waited on)", etc.File("fifo"), HostsRewriteResult::ReplaceFailed},
  };
  ASSERT_EQ(::symlink("/dev/null", etc.File("null-link").c_str()), 0);
  ASSERT_EQ(::mkfifo(etc.File("fifo").c_str(), 0644), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RewriteHostsSection(c.path, kLines), c.result);
  }
  EXPECT_EQ(Entries(etc.Path()), (std::set<std::string>{"null-link", "fifo"}));
}

TEST_F(RewriteTest, ALinkIsFollowedAndKept) {
  WriteFileBytes(etc.File("real-hosts"), "127.0.0.1 localhost\n");
  ASSERT_EQ(::symlink("real-hosts", hosts.c_str()), 0);
  ASSERT_EQ(Rewrite(), HostsRewriteResult::Done);
  struct stat st {};
  ASSERT_EQ(::lstat(hosts.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFileBytes(etc.File("real-hosts")), "127.0.0.1 localhost\n\n" + kSectionText);
}

// Temporary files that killed rewrites left are swept by name, type and age, whoever owns them:
// a rewrite run by another user (the helper, root) left them. Of the backup folder, the same for
// copies in progress.
TEST_F(RewriteTest, StaleTemporaryFilesOfOursAreSwept) {
  WriteFileBytes(hosts, "127.0.0.1 localhost\n");
  const std::string folder = backups.File("backups");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  struct Case {
    std::string path;
    int ageSeconds;
    bool otherOwner;
    bool removed;
  } cases[] = {
      {etc.File(".hosts.hostgarde-Ab3dE9"), 120, false, true},
      {etc.File(".hosts.new_x1Y2z3"), 120, false, true},  // the earlier version's name
      {etc.File(".hosts.hostgarde-Fresh1"), 5, false, false},
      {etc.File(".hosts.hostgarde-Other1"), 120, true, true},
      {etc.File(".hosts.hostgarde-toolong"), 120, false, false},
      {etc.File("hosts.hostgarde-NoDot1"), 120, false, false},
      {etc.File(".hosts.bak"), 120, false, false},
      {folder + "/hosts.1.new.4242.0", 120, false, true},
      {folder + "/hosts.original.new.17.3", 120, true, true},
      {folder + "/hosts.3.new.99.1", 5, false, false},
      {folder + "/hosts.new", 120, false, false},
      {folder + "/hosts.intent-0123456789abcdef.new.77.0", 120, false, true},
      {folder + "/other.1.new.5.0", 120, false, false},
      {folder + "/hosts.x.new.5.0", 120, false, false},
  };
  for (const auto& c : cases) {
    WriteFileBytes(c.path, "old copy\n");
    if (c.otherOwner) {
      ASSERT_EQ(::chown(c.path.c_str(), 65534, 65534), 0);
    }
    const timespec times[2] = {{::time(nullptr) - c.ageSeconds, 0},
                               {::time(nullptr) - c.ageSeconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, c.path.c_str(), times, 0), 0);
  }
  // Not regular files: never removed.
  ASSERT_EQ(::symlink("/etc/passwd", etc.File(".hosts.hostgarde-Link01").c_str()), 0);
  ASSERT_EQ(::mkdir((folder + "/hosts.2.new.1.1").c_str(), 0700), 0);

  ASSERT_EQ(Rewrite(), HostsRewriteResult::Done);
  for (const auto& c : cases) {
    EXPECT_EQ(::access(c.path.c_str(), F_OK) != 0, c.removed) << c.path;
  }
  EXPECT_EQ(Entries(etc.Path()).count(".hosts.hostgarde-Link01"), 1u);
  EXPECT_EQ(Entries(folder).count("hosts.2.new.1.1"), 1u);
}

// Another program changes the file at a chosen moment of the rewrite.
TEST_F(RewriteTest, ChangesMadeByOtherProgramsMeanwhileAreKept) {
  const std::string base = "127.0.0.1 localhost\n";
  const std::string theirs = "192.0.2.50 printer.lan\n";
  struct Case {
    const char* what;
    platform::RewriteStage when;
    std::function<void(int oldFile)> change;
    std::string expected;
    int attempts;
  } cases[] = {
      // Appended lines stand after the section until the next rewrite.
      {"appended before the check", platform::RewriteStage::BeforeCheck,
       [&](int) { AppendLine(hosts, theirs); }, base + "\n" + kSectionText + theirs, 1},
      {"appended to the old file just after the rename", platform::RewriteStage::Replaced,
       [&](int oldFile) { ASSERT_EQ(::write(oldFile, theirs.data(), theirs.size()), 23); },
       base + "\n" + kSectionText + theirs, 1},
      // Any other change: the work starts over from the other program's version.
      {"replaced by another program's rename", platform::RewriteStage::BeforeCheck,
       [&](int) {
         WriteFileBytes(etc.File("other"), theirs);
         ASSERT_EQ(::rename(etc.File("other").c_str(), hosts.c_str()), 0);
       },
       theirs + "\n" + kSectionText, 2},
      {"edited in place before the check", platform::RewriteStage::BeforeCheck,
       [&](int) { WriteFileBytes(hosts, theirs); }, theirs + "\n" + kSectionText, 2},
      {"the old file rewritten whole just after the rename", platform::RewriteStage::Replaced,
       [&](int oldFile) {
         ASSERT_EQ(::ftruncate(oldFile, 0), 0);
         ASSERT_EQ(::pwrite(oldFile, theirs.data(), theirs.size(), 0), 23);
       },
       theirs + "\n" + kSectionText, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(hosts, base);
    const int oldFile = ::open(hosts.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(oldFile, 0);
    bool done = false;
    platform::SetRewriteObserverForTests([&](platform::RewriteStage stage) {
      if (stage == c.when && !done) {
        done = true;
        c.change(oldFile);
      }
    });
    platform::RewriteReport report;
    ASSERT_EQ(Rewrite(&report), HostsRewriteResult::Done);
    ::close(oldFile);
    EXPECT_EQ(report.attempts, c.attempts);
    EXPECT_EQ(ReadFileBytes(hosts), c.expected);
    EXPECT_EQ(Entries(etc.Path()), std::set<std::string>{"hosts"});
    // The next rewrite puts appended lines before the section.
    platform::SetRewriteObserverForTests(nullptr);
    ASSERT_EQ(Rewrite(), HostsRewriteResult::Done);
    EXPECT_EQ(ReadFileBytes(hosts), StripHostsSection(c.expected) + "\n" + kSectionText);
  }
}

// A file read settled is not read again to be checked before it is replaced: its status tells
// whether it changed. So is a change of its bytes that keeps its size and puts its modification
// time back (its change time moves all the same).
TEST_F(RewriteTest, ASettledFileIsReadOnceAndItsStatusTellsEveryChange) {
  std::string base = "127.0.0.1 localhost\n";
  for (int i = 0; i < 20000; ++i) {
    base += "0.0.0.0 ads" + std::to_string(i) + ".tracker.example\n";
  }
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed, times put back" : "unchanged");
    WriteFileBytes(hosts, base);
    WaitForTheNextTick(hosts);
    ASSERT_GE(::inotify_add_watch(watch, hosts.c_str(), IN_ACCESS), 0);
    int readsAfterTheNewFile = -1;
    bool once = false;
    platform::SetRewriteObserverForTests([&](platform::RewriteStage stage) {
      if (stage == platform::RewriteStage::BeforeCheck && !once) {
        once = true;
        ReadsSeen(watch);  // the read, and a copy within the kernel of the unchanged part
        if (changed) {
          struct stat st {};
          ASSERT_EQ(::stat(hosts.c_str(), &st), 0);
          const int fd = ::open(hosts.c_str(), O_WRONLY | O_CLOEXEC);
          ASSERT_GE(fd, 0);
          ASSERT_EQ(::pwrite(fd, "# 127.0.0.2", 11, 0), 11);
          const timespec times[2] = {st.st_atim, st.st_mtim};
          ASSERT_EQ(::futimens(fd, times), 0);
          ::close(fd);
          ReadsSeen(watch);
        }
      } else if (stage == platform::RewriteStage::Replaced && readsAfterTheNewFile < 0) {
        readsAfterTheNewFile = ReadsSeen(watch);
      }
    });
    platform::RewriteReport report;
    ASSERT_EQ(Rewrite(&report), HostsRewriteResult::Done);
    platform::SetRewriteObserverForTests(nullptr);
    const std::string kept = changed ? "# 127.0.0.2" + base.substr(11) : base;
    EXPECT_EQ(ReadFileBytes(hosts), kept + "\n" + kSectionText);
    EXPECT_EQ(report.attempts, changed ? 2 : 1);
    if (!changed) {
      EXPECT_EQ(readsAfterTheNewFile, 0);
    }
  }
  ::close(watch);
}

TEST_F(RewriteTest, AFileThatKeepsChangingIsLeftAsTheOtherProgramLeftIt) {
  WriteFileBytes(hosts, "127.0.0.1 localhost\n");
  int changes = 0;
  std::string last;
  platform::SetRewriteObserverForTests([&](platform::RewriteStage stage) {
    if (stage == platform::RewriteStage::BeforeCheck) {
      last = "10.0.0." + std::to_string(++changes) + " busy.lan\n";
      WriteFileBytes(hosts, last);
    }
  });
  platform::RewriteReport report;
  EXPECT_EQ(Rewrite(&report), HostsRewriteResult::KeptChanging);
  EXPECT_EQ(report.attempts, platform::kRewriteAttempts);
  EXPECT_EQ(changes, platform::kRewriteAttempts);
  EXPECT_EQ(ReadFileBytes(hosts), last);
  EXPECT_EQ(Entries(etc.Path()), std::set<std::string>{"hosts"});
}

// A real program appending lines, as `echo ... >> /etc/hosts` does, while the section of the file
// at hosts (whose bytes lie at stored) is rewritten again and again. Every rewrite must succeed.
namespace {

struct AppendCount {
  int appended = 0;
  int rewrites = 0;
  int retried = 0;  // attempts started over
  int failed = 0;   // rewrites that did not succeed
  int lost = 0;
  int doubled = 0;
};

AppendCount AppendWhileRewriting(const std::string& hosts, const std::string& stored,
                                 platform::RewriteMethod method) {
  std::string base = "127.0.0.1 localhost\n";
  for (int i = 0; i < 60000; ++i) {
    base += "0.0.0.0 ads" + std::to_string(i) + ".tracker.example\n";
  }
  WriteFileBytes(stored, base);
  AppendCount count;
  // A line every 2 ms on average, a few while each rewrite of this 2 MB file runs.
  count.appended = 1000;
  const pid_t appender = ::fork();
  if (appender == 0) {
    std::mt19937 random(7);
    for (int i = 0; i < count.appended; ++i) {
      const std::string line = "192.0.2.1 appended" + std::to_string(i) + ".lan\n";
      const int fd = ::open(hosts.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::_Exit(1);
      }
      ::close(fd);
      ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
    }
    std::_Exit(0);
  }
  EXPECT_GE(appender, 0);
  int status = 0;
  bool appending = appender > 0;
  while (appending || count.rewrites < 200) {
    platform::RewriteReport report;
    const std::string lines = count.rewrites % 2 == 0 ? kLines : "\n0.0.0.0 b.example";
    const HostsRewriteResult result = RewriteHostsSection(hosts, lines, {}, &report);
    ++count.rewrites;
    if (result != HostsRewriteResult::Done) {
      ++count.failed;
    } else {
      EXPECT_EQ(report.method, method);
    }
    count.retried += report.attempts - 1;
    if (appending && ::waitpid(appender, &status, WNOHANG) == appender) {
      appending = false;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
  const std::string text = ReadFileBytes(stored);
  for (int i = 0; i < count.appended; ++i) {
    const std::string line = "\n192.0.2.1 appended" + std::to_string(i) + ".lan\n";
    const size_t at = text.find(line);
    count.lost += at == std::string::npos ? 1 : 0;
    count.doubled +=
        at != std::string::npos && text.find(line, at + 1) != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(text.rfind(base, 0), 0u);
  std::cout << count.appended << " lines appended during " << count.rewrites << " rewrites ("
            << count.retried << " started over, " << count.failed << " failed): " << count.lost
            << " lost, " << count.doubled << " doubled\n";
  return count;
}

}  // namespace

TEST_F(RewriteTest, AConcurrentAppenderLosesNoLine) {
  const AppendCount count = AppendWhileRewriting(hosts, hosts, platform::RewriteMethod::Renamed);
  EXPECT_EQ(count.failed, 0);
  EXPECT_EQ(count.lost, 0);
  EXPECT_EQ(count.doubled, 0);
  EXPECT_EQ(Entries(etc.Path()), std::set<std::string>{"hosts"});
}

// Where the hosts file is a mount point of its own (containers, sandboxes) it cannot be renamed
// over and is rewritten in place.
class InPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnterPrivateMountNamespace()) {
      GTEST_SKIP() << "a private mount namespace needs root";
    }
    ::mkdir(store.c_str(), 0755);
    ::mkdir(etc.c_str(), 0755);
    WriteFileBytes(hosts, "");
    platform::SetHostsBackupDir(dir.File("backups"));
  }

  void TearDown() override {
    platform::SetHostsBackupDir("");
    for (const std::string& point : mounts) {
      ::umount2(point.c_str(), MNT_DETACH);
    }
  }

  // The file that is mounted over etc/hosts.
  void Mount(const std::string& text, mode_t mode = 0644) {
    WriteFileBytes(stored, text);
    ASSERT_EQ(::chmod(stored.c_str(), mode), 0);
    ASSERT_TRUE(BindMount(stored, hosts));
    mounts.push_back(hosts);
  }

  ScratchDir dir;
  std::string store = dir.File("store");
  std::string stored = store + "/hosts";
  std::string etc = dir.File("etc");
  std::string hosts = etc + "/hosts";
  std::vector<std::string> mounts;  // taken down again, so that the scratch folder can go
};

TEST_F(InPlaceTest, TheFileIsRewrittenWhereItIsAndKeepsItsMode) {
  Mount("127.0.0.1 localhost\n\n" + kStart + "\n\n0.0.0.0 old.example\n\n" + kEnd + "\n", 0444);
  // Told by its mount: no new file is written beside it first (BeforeCheck would follow one).
  std::vector<platform::RewriteStage> stages;
  std::set<std::string> besideIt;
  platform::SetRewriteObserverForTests([&](platform::RewriteStage stage) {
    stages.push_back(stage);
    if (stage == platform::RewriteStage::InPlace) {
      besideIt = Entries(etc);
    }
  });
  platform::RewriteReport report;
  ASSERT_EQ(RewriteHostsSection(hosts, kLines, {}, &report), HostsRewriteResult::Done);
  platform::SetRewriteObserverForTests(nullptr);
  EXPECT_EQ(stages, (std::vector<platform::RewriteStage>{platform::RewriteStage::Read,
                                                         platform::RewriteStage::InPlace,
                                                         platform::RewriteStage::IntentKept}));
  EXPECT_EQ(besideIt, std::set<std::string>{"hosts"});
  EXPECT_EQ(report.method, platform::RewriteMethod::InPlace);
  EXPECT_EQ(ReadFileBytes(stored), "127.0.0.1 localhost\n\n" + kSectionText);
  EXPECT_EQ(platform::GetFileMode(stored), 0444);
  EXPECT_EQ(Entries(etc), std::set<std::string>{"hosts"});

  // Shorter again: cut to the new length.
  ASSERT_EQ(RewriteHostsSection(hosts, ""), HostsRewriteResult::Done);
  EXPECT_EQ(ReadFileBytes(stored), "127.0.0.1 localhost\n\n" + kStart + "\n\n\n" + kEnd + "\n");
}

// Rewritten in place, the file's inode is written: its backups are copies of the bytes before
// each change, never the file itself.
TEST_F(InPlaceTest, TheBackupsAreCopies) {
  const std::string before = "127.0.0.1 localhost\n";
  Mount(before);
  const auto inode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  ASSERT_EQ(RewriteHostsSection(hosts, kLines), HostsRewriteResult::Done);
  const std::string newest = dir.File("backups/hosts.1");
  EXPECT_EQ(ReadFileBytes(newest), before);
  EXPECT_NE(inode(newest), inode(stored));
  const std::string withSection = ReadFileBytes(stored);
  ASSERT_EQ(RewriteHostsSection(hosts, ""), HostsRewriteResult::Done);
  EXPECT_EQ(ReadFileBytes(newest), withSection);
  EXPECT_EQ(ReadFileBytes(dir.File("backups/hosts.2")), before);
  EXPECT_NE(inode(newest), inode(stored));
}

TEST_F(InPlaceTest, AFullDiskChangesNotAByte) {
  // A 64 KiB file system nearly full with the hosts file; the new section needs more room.
  const std::string small = dir.File("small");
  ::mkdir(small.c_str(), 0755);
  ASSERT_TRUE(MountTmpfs(small, 64 * 1024));
  mounts.push_back(small);
  std::string text = "127.0.0.1 localhost\n";
  while (text.size() < 62 * 1024) {
    text += "0.0.0.0 ads" + std::to_string(text.size()) + ".tracker.example\n";
  }
  std::string lines;
  for (int i = 0; i < 200; ++i) {
    lines += "\n0.0.0.0 blocked" + std::to_string(i) + ".example";
  }
  WriteFileBytes(small + "/hosts", text);

  // Renamed: the new file cannot be written beside the old one.
  EXPECT_EQ(RewriteHostsSection(small + "/hosts", lines), HostsRewriteResult::WriteFailed);
  EXPECT_EQ(ReadFileBytes(small + "/hosts"), text);
  EXPECT_EQ(Entries(small), std::set<std::string>{"hosts"});

  // In place: the room is asked for before anything is written.
  ASSERT_TRUE(BindMount(small + "/hosts", hosts));
  mounts.insert(mounts.begin(), hosts);
  EXPECT_EQ(RewriteHostsSection(hosts, lines), HostsRewriteResult::WriteFailed);
  EXPECT_EQ(ReadFileBytes(small + "/hosts"), text);
  EXPECT_EQ(Entries(etc), std::set<std::string>{"hosts"});
}

// Lines that another program appends while the file is rewritten in place are kept, and the
// rewrites succeed.
TEST_F(InPlaceTest, AConcurrentAppenderLosesNoLine) {
  Mount("");
  const AppendCount count = AppendWhileRewriting(hosts, stored, platform::RewriteMethod::InPlace);
  EXPECT_EQ(count.failed, 0);
  EXPECT_EQ(count.lost, 0);
  EXPECT_EQ(count.doubled, 0);
  EXPECT_EQ(Entries(etc), std::set<std::string>{"hosts"});
}
