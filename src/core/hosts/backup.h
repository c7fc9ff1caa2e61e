// The hosts file's backups, kept where the hosts file is written (the program run as root, or the
// privileged helper): the file as it was before the program first wrote its section into it, and
// the last versions before each change. They lie in platform::HostsBackupDir(), a folder of the
// writing user's own (mode 0700), each file readable by its owner only (mode 0600).
//
// Where the hosts file is replaced by a rename, the version it replaces lies whole in the old
// file, which nothing writes any more: that file itself becomes the backup (a hard link into the
// folder, on the same file system), and no byte is copied. It is copied where the folder lies on
// another file system, where the file is rewritten in place (its inode is written), and where
// another program may still write the old file.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/platform/replace.h"

// The copy from before the first section, and the rolling copies "hosts.1" (the newest) to
// "hosts.<kRollingBackups>".
inline constexpr const char* kOriginalBackupName = "hosts.original";
inline constexpr int kRollingBackups = 5;
// The lock that the writers of the hosts file take in turn (see RewriteHostsSection).
inline constexpr const char* kHostsLockName = "hosts.lock";

// The backups that one rewrite of the hosts file keeps, through platform::RewriteFile's hooks:
// Keep before the file is replaced, Replaced once it was renamed over.
class HostsBackups {
 public:
  // Keeps the backups before a change of the hosts file (holdsSection: its content holds a section
  // of the program): the original copy when it holds none and none is kept yet, and a rolling copy
  // unless the newest one already holds these bytes (or is this very file). A backup is the file
  // itself, linked, where the file is to be renamed over and the folder lies on its file system;
  // otherwise a copy, flushed to the disk before it takes its name. A backup that is the file
  // itself becomes a copy before the file is rewritten in place. The folder is flushed before the
  // file is replaced. False, with the reason in Error(), when a backup could not be kept: then the
  // hosts file must not be changed, or the way back could be lost. Copies in progress that a killed
  // run left ("hosts.1.new.<pid>.<n>", regular files over a minute old, whoever owns them) are
  // removed first.
  bool Keep(const platform::ReplacedFile& file, bool holdsSection);

  // After the rename: the backups that are the old file are made its owner's only (this user's,
  // mode 0600) when it was kept as it was read (see platform::AfterReplace); otherwise each becomes
  // a copy of the bytes that were replaced.
  void Replaced(const platform::ReplacedFile& old, bool kept);

  const std::string& Error() const { return error_; }

 private:
  struct Linked {
    std::string name;
    dev_t device;
    ino_t inode;
  };
  bool KeepAs(int dir, const std::string& name, const platform::ReplacedFile& file, bool link);

  std::vector<Linked> linked_;  // the backups that are the file itself
  std::string error_;
};

// Reads the original copy. False when there is none (error then empty) or it cannot be read.
bool ReadOriginalBackup(std::string& text, std::string& error);

// The names of the backups that are kept: the original copy first, then "hosts.1" (the newest)
// to the oldest. Empty when the folder cannot be read.
std::vector<std::string> KeptHostsBackups();

// The path of a backup file in the backup folder (for messages and the user guide).
std::string BackupPath(const std::string& name);
