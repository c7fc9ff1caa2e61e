/*
 * Rewrites real hosts files in scratch directories and compares what is left on disk: bytes,
 * owner, mode, link and directory contents. Each test first creates its own hosts file or link,
 * then calls RewriteHostsSection and checks both the result code and the state afterwards. The
 * fixture supplies two separate directories, one around the hosts file and one handed to the call,
 * and both can be listed to find leftover files.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "child_process.h"
#include "hosts/rewrite.h"
#include "hosts/section.h"
#include "platform/paths.h"
#include "scratch_dir.h"

namespace {

const std::string kStart(kSectionStartMarker);
const std::string kEnd(kSectionEndMarker);

// Names come in the order readdir gives them, unsorted, so a comparison is reliable for an empty
// or one-name list. A directory that cannot be opened gives an empty list, just like an empty one.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") {
        names.push_back(n);
      }
    }
    ::closedir(d);
  }
  return names;
}

class RewriteTest : public ::testing::Test {
 protected:
  ScratchDir etc;
  ScratchDir tmp;
  // Must stay below etc: members are initialised in the order they are declared, and this one
  // calls etc. It is a path, and no file exists there until a test makes one.
  std::string hosts = etc.File("hosts");
};

}  // namespace

TEST_F(RewriteTest, KeepsEveryForeignByteAndWritesTheSectionExactly) {
  // Mixes a CR LF line end, UTF-8, a byte that is not valid UTF-8 and a 9000-character line, none
  // of which the rewrite may normalise or cut.
  const std::string foreign = std::string("127.0.0.1 localhost\r\n# caf\xc3\xa9 \xff\0x\n", 30) +
                              std::string(9000, 'L') + "\nlast line without end";
  // The old section sits between foreign lines, so taking it out has to bring the text before it
  // and "after" together again, with the new section behind both.
  WriteFileBytes(hosts, foreign + "\n" + kStart + "\n\n0.0.0.0 old.example\n\n" + kEnd + "\nafter");
  std::string lines;
  GetBuiltinDNSLines("Reddit", lines);
  ASSERT_EQ(RewriteHostsSection(hosts, tmp.Path(), lines), HostsRewriteResult::Done);
  EXPECT_EQ(ReadFileBytes(hosts),
            foreign + "\nafter" + "\n" + kStart + "\n" + lines + "\n\n" + kEnd);
  EXPECT_TRUE(Entries(tmp.Path()).empty());
  // A temporary file left beside the hosts file would show up here as a second name.
  EXPECT_EQ(Entries(etc.Path()), std::vector<std::string>{"hosts"});
}

TEST_F(RewriteTest, RepeatedRewritesOfTheSameTableGiveTheSameFile) {
  struct Case {
    const char* what;
    std::string start;
  } cases[] = {
      {"line end at the end", "127.0.0.1 localhost\n"},
      {"CR LF line ends", "127.0.0.1 localhost\r\n"},
      {"no line end at the end", "127.0.0.1 localhost"},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from a file without a section, whatever the case before left behind.
    WriteFileBytes(hosts, c.start);
    ASSERT_EQ(RewriteHostsSection(hosts, tmp.Path(), "\n0.0.0.0 a.com"), HostsRewriteResult::Done);
    ASSERT_EQ(RewriteHostsSection(hosts, tmp.Path(), "\n0.0.0.0 a.com"), HostsRewriteResult::Done);
    // The reference is taken after the second rewrite, which already had a section to replace; the
    // third must reproduce it byte for byte.
    std::string second = ReadFileBytes(hosts);
    ASSERT_EQ(RewriteHostsSection(hosts, tmp.Path(), "\n0.0.0.0 a.com"), HostsRewriteResult::Done);
    EXPECT_EQ(ReadFileBytes(hosts), second);
    // Tests that the file starts with the original text. For the empty file this is true of any
    // content.
    EXPECT_EQ(second.rfind(c.start, 0), 0u);
    EXPECT_TRUE(second.ends_with("\n" + kStart + "\n\n0.0.0.0 a.com\n\n" + kEnd));
  }
  // The first rewrite of a file with a line end adds exactly one empty line before the marker.
  WriteFileBytes(hosts, "127.0.0.1 localhost\n");
  ASSERT_EQ(RewriteHostsSection(hosts, tmp.Path(), ""), HostsRewriteResult::Done);
  EXPECT_EQ(ReadFileBytes(hosts), "127.0.0.1 localhost\n\n" + kStart + "\n\n\n" + kEnd);
}

TEST_F(RewriteTest, OwnerGroupAndModeSurvive) {
  WriteFileBytes(hosts, "127.0.0.1 localhost\n");
  // Giving a file to other ids needs root. Without it the file keeps the ids it was created with,
  // and those are compared instead.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(hosts.c_str(), 1234, 5678), 0);
  }
  ASSERT_EQ(::chmod(hosts.c_str(), 0640), 0);
  struct stat before {};
  ::stat(hosts.c_str(), &before);
  ASSERT_EQ(RewriteHostsSection(hosts, tmp.Path(), "\n0.0.0.0 a.com"), HostsRewriteResult::Done);
  struct stat after {};
  ::stat(hosts.c_str(), &after);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // The mask drops the file type bits that st_mode also carries, leaving the permission bits to
  // compare with 0640.
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

TEST_F(RewriteTest, AReadOnlyHostsFileIsReadOnlyAgainAfterSuccess) {
  WriteFileBytes(hosts, "127.0.0.1 localhost\n");
  ASSERT_EQ(::chmod(hosts.c_str(), 0444), 0);
  ASSERT_EQ(RewriteHostsSection(hosts, tmp.Path(), "\n0.0.0.0 a.com"), HostsRewriteResult::Done);
  EXPECT_EQ(platform::GetFileMode(hosts), 0444);
  // The new entry proves that the file was really rewritten and not merely left alone with its old
  // mode.
  EXPECT_NE(ReadFileBytes(hosts).find("0.0.0.0 a.com"), std::string::npos);
}

TEST_F(RewriteTest, AReadOnlyHostsFileIsReadOnlyAgainAfterAFailedReplacement) {
  // An unprivileged owner of a read-only hosts file in a directory it cannot write: the file can
  // be made writable, but no sibling can be created next to it.
  WriteFileBytes(hosts, "127.0.0.1 localhost\n");
  ASSERT_EQ(::chown(hosts.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(hosts.c_str(), 0444), 0);
  // With 0755 the other user can reach the hosts file but cannot create anything beside it. The
  // second directory is opened to all, so that it cannot be the cause of the failure.
  ASSERT_EQ(::chmod(etc.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(tmp.Path().c_str(), 0777), 0);
  // The callback hands its result back as text, so the enum travels as a number and is compared in
  // that form.
  const std::string result = RunAsNobody([&] {
    return std::to_string(
        static_cast<int>(RewriteHostsSection(hosts, tmp.Path(), "\n0.0.0.0 a.com")));
  });
  EXPECT_EQ(result, std::to_string(static_cast<int>(HostsRewriteResult::ReplaceFailed)));
  EXPECT_EQ(platform::GetFileMode(hosts), 0444);
  EXPECT_EQ(ReadFileBytes(hosts), "127.0.0.1 localhost\n");
  EXPECT_TRUE(Entries(tmp.Path()).empty());
  EXPECT_EQ(Entries(etc.Path()), std::vector<std::string>{"hosts"});
}

TEST_F(RewriteTest, FailuresBeforeTheReplacementLeaveEverythingAsItWas) {
  WriteFileBytes(hosts, "127.0.0.1 localhost\n");
  EXPECT_EQ(RewriteHostsSection(etc.File("missing"), tmp.Path(), ""),
            HostsRewriteResult::HostsNotFound);
  EXPECT_EQ(RewriteHostsSection(hosts, tmp.File("no such dir"), ""),
            HostsRewriteResult::CopyFailed);
  // A directory passes as an existing path, so the result is a failed copy and not HostsNotFound.
  EXPECT_EQ(RewriteHostsSection(etc.Path(), tmp.Path(), ""), HostsRewriteResult::CopyFailed);
  EXPECT_EQ(ReadFileBytes(hosts), "127.0.0.1 localhost\n");
  EXPECT_TRUE(Entries(tmp.Path()).empty());
}

TEST_F(RewriteTest, ALinkIsFollowedAndKept) {
  WriteFileBytes(etc.File("real-hosts"), "127.0.0.1 localhost\n");
  // The target is relative, so it is resolved from the directory that holds the link and not from
  // the working directory.
  ASSERT_EQ(::symlink("real-hosts", hosts.c_str()), 0);
  ASSERT_EQ(RewriteHostsSection(hosts, tmp.Path(), "\n0.0.0.0 a.com"), HostsRewriteResult::Done);
  struct stat st {};
  // lstat describes the link itself; stat would follow it and report a regular file even if the
  // link were intact.
  ASSERT_EQ(::lstat(hosts.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // Read under the target's own name, to show that the new text went into the file behind the
  // link.
  EXPECT_NE(ReadFileBytes(etc.File("real-hosts")).find("0.0.0.0 a.com"), std::string::npos);
}
