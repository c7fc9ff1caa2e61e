#include "core/hosts/rewrite.h"

#include <sys/stat.h>

#include <functional>

#include "core/hosts/backup.h"
#include "core/platform/file_lock.h"
#include "core/platform/paths.h"

namespace {

HostsRewriteResult FromRewriteResult(platform::RewriteResult result) {
  switch (result) {
    case platform::RewriteResult::Done:
      return HostsRewriteResult::Done;
    case platform::RewriteResult::NotFound:
      return HostsRewriteResult::HostsNotFound;
    case platform::RewriteResult::ReadFailed:
      return HostsRewriteResult::ReadFailed;
    case platform::RewriteResult::WriteFailed:
      return HostsRewriteResult::WriteFailed;
    case platform::RewriteResult::ReplaceFailed:
      break;
    case platform::RewriteResult::KeptChanging:
      return HostsRewriteResult::KeptChanging;
    case platform::RewriteResult::Refused:
      return HostsRewriteResult::BackupFailed;
  }
  return HostsRewriteResult::ReplaceFailed;
}

// How long a writer of the hosts file waits for another one.
constexpr std::chrono::milliseconds kHostsLockWait{60000};

// Makes the new content from the current one and tells how many sections of the program the
// current one holds.
using SectionBuilder =
    std::function<int(std::string_view current, platform::ContentPieces& pieces)>;

// Rewrites the file once its backups are kept: from the file about to be replaced, where the
// write happens, and never without them.
//
// The processes that write the hosts file (the helper for any user, a program run as root) take
// turns through a lock in the backup folder, so that their backups rotate one after the other.
// When the lock cannot be made (no backup folder can be), keeping the backups fails and says why.
HostsRewriteResult BackUpAndRewrite(const std::string& hostsPath, const SectionBuilder& build,
                                    platform::RewriteReport* report) {
  const std::string dir = platform::HostsBackupDir();
  ::mkdir(dir.c_str(), 0700);  // when missing; HostsBackups::Keep checks what is there
  platform::FileLock writers;
  if (writers.Acquire(platform::JoinPath(dir, kHostsLockName), kHostsLockWait) ==
      platform::FileLock::Result::TimedOut) {
    return HostsRewriteResult::KeptChanging;
  }
  // The content that the backups are kept of is the one the pieces were last made from: whether
  // it holds a section is known from making them, without another search.
  bool holdsSection = false;
  const auto compose = [&](std::string_view current, platform::ContentPieces& pieces) {
    holdsSection = build(current, pieces) > 0;
  };
  HostsBackups backups;
  const auto keep = [&](const platform::ReplacedFile& file) {
    return backups.Keep(file, holdsSection);
  };
  const auto replaced = [&](const platform::ReplacedFile& old, bool kept) {
    backups.Replaced(old, kept);
  };
  return FromRewriteResult(platform::RewriteFile(hostsPath, compose, report, keep, dir, replaced));
}

}  // namespace

HostsRewriteResult RewriteHostsSection(const std::string& hostsPath, std::string_view entryLines,
                                       const SectionOptions& options,
                                       platform::RewriteReport* report) {
  const std::string section = BuildHostsSection(entryLines, options);
  const auto build = [&](std::string_view current, platform::ContentPieces& pieces) {
    return ComposeHostsPieces(current, section, pieces);
  };
  return BackUpAndRewrite(hostsPath, build, report);
}

HostsRewriteResult RemoveHostsSection(const std::string& hostsPath,
                                      platform::RewriteReport* report) {
  const auto build = [](std::string_view current, platform::ContentPieces& pieces) {
    return RemoveSectionFromHostsText(current, pieces);
  };
  return BackUpAndRewrite(hostsPath, build, report);
}

HostsRewriteResult RestoreHostsFile(const std::string& hostsPath, platform::RewriteReport* report) {
  std::string original;
  std::string error;
  if (!ReadOriginalBackup(original, error)) {
    return error.empty() ? HostsRewriteResult::NoBackup : HostsRewriteResult::BackupFailed;
  }
  const auto build = [&original](std::string_view current, platform::ContentPieces& pieces) {
    pieces.push_back(original);
    return static_cast<int>(FindHostsSections(current).size());
  };
  return BackUpAndRewrite(hostsPath, build, report);
}
