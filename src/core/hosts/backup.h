// The hosts file's backups, kept where the hosts file is written (the program run as root, or the
// privileged helper): the file as it was before the program first wrote its section into it, and
// the last versions before each change. They lie in platform::HostsBackupDir(), a folder of the
// writing user's own (mode 0700), each file readable by its owner only (mode 0600).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The copy from before the first section, and the rolling copies "hosts.1" (the newest) to
// "hosts.<kRollingBackups>".
inline constexpr const char* kOriginalBackupName = "hosts.original";
inline constexpr int kRollingBackups = 5;
// The lock that the writers of the hosts file take in turn (see RewriteHostsSection).
inline constexpr const char* kHostsLockName = "hosts.lock";

// Keeps the backups before a change of a hosts file whose content is current (holdsSection: it
// holds a section of the program): the original copy when it holds none and none is kept yet,
// and a rolling copy unless the newest one already holds these bytes. Each copy is flushed to the
// disk before it takes its name. False, with the reason in error, when a copy could not be kept:
// then the hosts file must not be changed, or the way back could be lost. Copies in progress that
// a killed run left ("hosts.1.new.<pid>.<n>", regular files over a minute old, whoever owns them)
// are removed first.
bool KeepHostsBackups(std::string_view current, bool holdsSection, std::string& error);

// Reads the original copy. False when there is none (error then empty) or it cannot be read.
bool ReadOriginalBackup(std::string& text, std::string& error);

// The names of the backups that are kept: the original copy first, then "hosts.1" (the newest)
// to the oldest. Empty when the folder cannot be read.
std::vector<std::string> KeptHostsBackups();

// The path of a backup file in the backup folder (for messages and the user guide).
std::string BackupPath(const std::string& name);
