// The hosts file's backups: the copy from before the first section, the rolling copies, restore
// and remove, and a backup that cannot be kept stopping the change.
#include <gtest/gtest.h>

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
  EXPECT_EQ(ModeOf(backups), 0700);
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
