// The hosts file's backups: the copy from before the first section, the rolling copies, restore
// and remove, a backup that cannot be kept stopping the change, and the replaced file itself kept
// as the backup where nothing writes it any more.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/hosts/backup.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/rewrite.h"
#include "core/hosts/section.h"
#include "core/platform/paths.h"
#include "mount_namespace.h"
#include "scratch_dir.h"

namespace {

// A file that is no text editor's: CR LF, a byte above 127, no line end at the end.
const std::string kOriginal = "127.0.0.1 localhost\r\n# caf\xe9\n192.0.2.7 printer.lan";
const std::string kLinesA = "\n0.0.0.0 a.example";
const std::string kLinesB = "\n0.0.0.0 b.example\n0.0.0.0 www.b.example";

int ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The file's identity: its device and inode.
std::pair<dev_t, ino_t> InodeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? std::make_pair(st.st_dev, st.st_ino)
                                         : std::make_pair(dev_t{0}, ino_t{0});
}

void Append(int fd, const std::string& line) {
  ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(hosts, kOriginal);
    ::chmod(hosts.c_str(), 0644);
    platform::SetHostsBackupDir(backups);
  }
  void TearDown() override { platform::SetHostsBackupDir(""); }

  std::string Backup(const std::string& name) { return ReadFileBytes(backups + "/" + name); }

  ScratchDir dir;
  std::string hosts = dir.File("hosts");
  std::string backups = dir.File("state/backups");
};

}  // namespace

TEST_F(BackupTest, TheFileBeforeTheFirstSectionIsKeptOwnerOnlyAndRestoredByteForByte) {
  ASSERT_EQ(RewriteHostsSection(hosts, kLinesA), HostsRewriteResult::Done);
  EXPECT_EQ(Backup(kOriginalBackupName), kOriginal);
  // The folder may be looked into (the plan beside the copies is read by everyone's programs); the
  // copies are the owner's alone.
  EXPECT_EQ(ModeOf(backups), 0755);
  EXPECT_EQ(ModeOf(backups + "/" + kOriginalBackupName), 0600);
  EXPECT_EQ(ModeOf(hosts), 0644);  // the hosts file keeps its own mode

  // Later changes, another program's line among them, leave the original copy as it was.
  ASSERT_EQ(RewriteHostsSection(hosts, kLinesB), HostsRewriteResult::Done);
  // Another program adds a line and takes one of the user's out.
  std::string edited = ReadFileBytes(hosts) + "10.0.0.1 added.lan\n";
  edited.erase(edited.find("# caf\xe9\n"), 7);
  WriteFileBytes(hosts, edited);
  ASSERT_EQ(RewriteHostsSection(hosts, kLinesA), HostsRewriteResult::Done);
  EXPECT_EQ(Backup(kOriginalBackupName), kOriginal);

  RestoreSummary summary;
  ASSERT_EQ(HostsFileBackend(hosts).PreviewRestore(summary), HostsRewriteResult::Done);
  EXPECT_NE(std::find(summary.go.begin(), summary.go.end(), "10.0.0.1 added.lan"),
            summary.go.end());
  EXPECT_EQ(summary.comeBack, (std::vector<std::string>{"# caf\xe9"}));
  ASSERT_EQ(RestoreHostsFile(hosts), HostsRewriteResult::Done);
  EXPECT_EQ(ReadFileBytes(hosts), kOriginal);
  EXPECT_EQ(ModeOf(hosts), 0644);
}

TEST_F(BackupTest, TheLastFiveVersionsAreKeptNewestFirst) {
  std::vector<std::string> before;  // the file before each change
  for (int i = 0; i < 7; ++i) {
    before.push_back(ReadFileBytes(hosts));
    ASSERT_EQ(RewriteHostsSection(hosts, "\n0.0.0.0 h" + std::to_string(i) + ".example"),
              HostsRewriteResult::Done);
  }
  for (int n = 1; n <= kRollingBackups; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Backup("hosts." + std::to_string(n)), before[before.size() - static_cast<size_t>(n)]);
    EXPECT_EQ(ModeOf(backups + "/hosts." + std::to_string(n)), 0600);
  }
  EXPECT_EQ(ModeOf(backups + "/hosts.6"), -1);
  // A rewrite that changes nothing writes nothing: no copy of the same bytes, no rotation.
  const std::string newest = Backup("hosts.1");
  const std::string older = Backup("hosts.2");
  struct stat was {};
  ASSERT_EQ(::stat(hosts.c_str(), &was), 0);
  ASSERT_EQ(RewriteHostsSection(hosts, "\n0.0.0.0 h6.example"), HostsRewriteResult::Done);
  ASSERT_EQ(RewriteHostsSection(hosts, "\n0.0.0.0 h6.example"), HostsRewriteResult::Done);
  EXPECT_EQ(Backup("hosts.1"), newest);
  EXPECT_EQ(Backup("hosts.2"), older);
  struct stat after {};
  ASSERT_EQ(::stat(hosts.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, was.st_ino);  // not replaced
  EXPECT_EQ(after.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
}

TEST_F(BackupTest, RemoveLeavesExactlyTheKeptBytes) {
  // The section goes with its empty line; what another program appended after it stays.
  const std::string kept = "127.0.0.1 localhost\n::1 localhost\n";
  WriteFileBytes(hosts, kept);
  ASSERT_EQ(RewriteHostsSection(hosts, kLinesA), HostsRewriteResult::Done);
  WriteFileBytes(hosts, ReadFileBytes(hosts) + "10.0.0.1 after.lan\n");
  ASSERT_EQ(RemoveHostsSection(hosts), HostsRewriteResult::Done);
  EXPECT_EQ(ReadFileBytes(hosts), kept + "10.0.0.1 after.lan\n");
  EXPECT_TRUE(FindHostsSections(ReadFileBytes(hosts)).empty());
}

TEST_F(BackupTest, ABackupThatCannotBeKeptStopsTheChange) {
  // Each case arranges the folder state/backups under its own scratch folder.
  struct Case {
    const char* what;
    std::function<void(const std::string& root)> arrange;
  } cases[] = {
      {"the folder is a file",
       [](const std::string& root) {
         ::mkdir((root + "/state").c_str(), 0700);
         WriteFileBytes(root + "/state/backups", "x");
       }},
      {"the folder is a link",
       [](const std::string& root) {
         ::mkdir((root + "/elsewhere").c_str(), 0700);
         ::mkdir((root + "/state").c_str(), 0700);
         ASSERT_EQ(::symlink((root + "/elsewhere").c_str(), (root + "/state/backups").c_str()), 0);
       }},
      {"others may write the folder",
       [](const std::string& root) {
         ::mkdir((root + "/state").c_str(), 0755);
         ::mkdir((root + "/state/backups").c_str(), 0700);
         ::chmod((root + "/state/backups").c_str(), 0777);
       }},
      {"the folder belongs to another user",
       [](const std::string& root) {
         ::mkdir((root + "/state").c_str(), 0755);
         ::mkdir((root + "/state/backups").c_str(), 0700);
         ASSERT_EQ(::chown((root + "/state/backups").c_str(), 65534, 65534), 0);
       }},
  };
  const std::string withSection = ComposeHostsFile(kOriginal, BuildHostsSection(kLinesA));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    c.arrange(scratch.Path());
    platform::SetHostsBackupDir(scratch.File("state/backups"));
    WriteFileBytes(hosts, kOriginal);
    EXPECT_EQ(RewriteHostsSection(hosts, kLinesA), HostsRewriteResult::BackupFailed);
    EXPECT_EQ(ReadFileBytes(hosts), kOriginal);
    WriteFileBytes(hosts, withSection);
    EXPECT_EQ(RemoveHostsSection(hosts), HostsRewriteResult::BackupFailed);
    EXPECT_EQ(RestoreHostsFile(hosts), HostsRewriteResult::BackupFailed);
    EXPECT_EQ(ReadFileBytes(hosts), withSection);
    EXPECT_EQ(ModeOf(scratch.File("elsewhere/") + kOriginalBackupName), -1);
  }
  // No copy from before the first section: restore says so and changes nothing.
  platform::SetHostsBackupDir(dir.File("empty"));
  EXPECT_EQ(RestoreHostsFile(hosts), HostsRewriteResult::NoBackup);
  RestoreSummary summary;
  EXPECT_EQ(HostsFileBackend(hosts).PreviewRestore(summary), HostsRewriteResult::NoBackup);
  EXPECT_EQ(ReadFileBytes(hosts), withSection);
}

// Renamed over, the old file holds the version it replaces whole and nothing writes it any more:
// it is the backup itself (linked into the folder, made owner-only), no copy of it is written.
// Later changes of the hosts file, also written into it in place, leave every backup as it was.
TEST_F(BackupTest, TheReplacedFileItselfIsTheBackupAndIsNeverWrittenThrough) {
  const auto first = InodeOf(hosts);
  ASSERT_EQ(RewriteHostsSection(hosts, kLinesA), HostsRewriteResult::Done);
  const std::string withA = ReadFileBytes(hosts);
  const auto second = InodeOf(hosts);
  EXPECT_NE(second, first);
  EXPECT_EQ(InodeOf(backups + "/" + kOriginalBackupName), first);
  EXPECT_EQ(InodeOf(backups + "/hosts.1"), first);
  EXPECT_EQ(Backup("hosts.1"), kOriginal);
  EXPECT_EQ(ModeOf(backups + "/hosts.1"), 0600);
  EXPECT_EQ(ModeOf(hosts), 0644);

  ASSERT_EQ(RewriteHostsSection(hosts, kLinesB), HostsRewriteResult::Done);
  EXPECT_EQ(InodeOf(backups + "/hosts.1"), second);
  EXPECT_EQ(InodeOf(backups + "/hosts.2"), first);
  const int live = ::open(hosts.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(live, 0);
  Append(live, "10.0.0.1 added.lan\n");
  ::close(live);
  EXPECT_EQ(Backup(kOriginalBackupName), kOriginal);
  EXPECT_EQ(Backup("hosts.2"), kOriginal);
  EXPECT_EQ(Backup("hosts.1"), withA);
}

// Where something else could still write the old file after the rename, its backup is a copy of
// the bytes it replaced: a program that keeps the file open for writing (waited for, then given
// up on), and a file that has a name of its own elsewhere (opened by it later).
TEST_F(BackupTest, AnOldFileThatCouldStillBeWrittenIsCopied) {
  const std::string elsewhere = dir.File("hosts-elsewhere");
  struct Case {
    const char* what;
    std::function<int()> before;         // a descriptor kept from before the rewrite, or -1
    std::function<int(int kept)> after;  // the descriptor that writes the old file afterwards
  } cases[] = {
      {"kept open for writing",
       [&] { return ::open(hosts.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC); },
       [](int kept) { return kept; }},
      {"another name",
       [&] {
         EXPECT_EQ(::link(hosts.c_str(), elsewhere.c_str()), 0);
         return -1;
       },
       [&](int) { return ::open(elsewhere.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = kOriginal + "\n# " + c.what + "\n";
    WriteFileBytes(hosts, text);
    const auto old = InodeOf(hosts);
    const int kept = c.before();
    ASSERT_EQ(RewriteHostsSection(hosts, kLinesA), HostsRewriteResult::Done);
    EXPECT_NE(InodeOf(backups + "/hosts.1"), old);
    EXPECT_EQ(ModeOf(backups + "/hosts.1"), 0600);
    const int way = c.after(kept);
    ASSERT_GE(way, 0);
    Append(way, "10.0.0.1 late.lan\n");
    ::close(way);
    EXPECT_EQ(Backup("hosts.1"), text);
  }
}

// A backup folder on another file system than the hosts file gets copies.
TEST_F(BackupTest, ABackupFolderOnAnotherFileSystemGetsCopies) {
  if (!EnterPrivateMountNamespace()) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  const std::string elsewhere = dir.File("elsewhere");
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_TRUE(MountTmpfs(elsewhere, 1 << 20));
  platform::SetHostsBackupDir(elsewhere + "/backups");
  const auto old = InodeOf(hosts);
  ASSERT_EQ(RewriteHostsSection(hosts, kLinesA), HostsRewriteResult::Done);
  EXPECT_NE(InodeOf(elsewhere + "/backups/hosts.1").first, old.first);
  EXPECT_EQ(ReadFileBytes(elsewhere + "/backups/hosts.1"), kOriginal);
  EXPECT_EQ(ReadFileBytes(elsewhere + "/backups/" + kOriginalBackupName), kOriginal);
  EXPECT_EQ(ModeOf(elsewhere + "/backups/hosts.1"), 0600);
  platform::SetHostsBackupDir(backups);
  ::umount2(elsewhere.c_str(), MNT_DETACH);
}

// A file about to be written in place: no backup may be its inode, not even one linked before the
// rename turned out impossible; each becomes a copy of the bytes it held.
TEST_F(BackupTest, ABackupLinkedBeforeAnInPlaceRewriteBecomesACopy) {
  const int fd = ::open(hosts.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const auto file = InodeOf(hosts);
  HostsBackups kept;
  ASSERT_TRUE(kept.Keep({kOriginal, fd, true}, false)) << kept.Error();
  ASSERT_EQ(InodeOf(backups + "/hosts.1"), file);
  ASSERT_EQ(InodeOf(backups + "/" + kOriginalBackupName), file);
  ASSERT_TRUE(kept.Keep({kOriginal, fd, false}, false)) << kept.Error();
  ::close(fd);
  for (const std::string name : {"hosts.1", kOriginalBackupName}) {
    SCOPED_TRACE(name);
    EXPECT_NE(InodeOf(backups + "/" + name), file);
    EXPECT_EQ(Backup(name), kOriginal);
    EXPECT_EQ(ModeOf(backups + "/" + name), 0600);
  }
  EXPECT_EQ(ModeOf(backups + "/hosts.2"), -1);  // kept once, not rotated
  WriteFileBytes(hosts, "written in place\n");
  EXPECT_EQ(Backup("hosts.1"), kOriginal);
}
