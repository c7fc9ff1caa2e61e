// Writing the program's section into a hosts file: the old section is taken out, a new one is
// appended, and the file is replaced whole. Everything outside the section is kept byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "core/hosts/section.h"
#include "core/platform/replace.h"

enum class HostsRewriteResult {
  Done,
  HostsNotFound,  // nothing exists at the hosts path
  ReadFailed,     // the hosts file could not be read
  WriteFailed,    // the new file could not be written out (a full disk)
  ReplaceFailed,  // the hosts file could not be replaced; it is unchanged
  KeptChanging,   // another program kept changing the hosts file; it is as that program left it
  NotAuthorized,  // the administrator's password prompt was cancelled; nothing changed
  // pkexec did not grant administrator rights (a wrong password, no authentication agent to ask
  // for it, no system bus); nothing changed.
  AuthorizationRefused,
  BackupFailed,  // no copy of the hosts file could be kept first; it is unchanged
  NoBackup,      // restore: no copy from before the first section is kept; nothing changed
  // The helper is not root's alone (platform::IsRootOwnedAllTheWayUp): pkexec was not asked to
  // run it; nothing changed.
  UntrustedHelper,
  // A lock holds that the change would lift (or take the section away from); nothing changed.
  Locked,
  // The blocking plan is there but cannot be trusted (damaged, or its folder or file not root's
  // alone); nothing changed.
  PlanDamaged,
};

// Every change below first keeps the hosts file's backups (HostsBackups::Keep) and changes nothing
// when they cannot be kept.

// Rewrites hostsPath with a section holding entryLines (each "\n0.0.0.0 host"), through the
// platform's safe rewrite: no other byte of the file changes, and lines that other programs add
// meanwhile are kept.
HostsRewriteResult RewriteHostsSection(const std::string& hostsPath, std::string_view entryLines,
                                       const SectionOptions& options = {},
                                       platform::RewriteReport* report = nullptr);

// Takes the program's section out of hostsPath whole, markers and its empty line included;
// every other byte stays.
HostsRewriteResult RemoveHostsSection(const std::string& hostsPath,
                                      platform::RewriteReport* report = nullptr);

// Gives hostsPath back the bytes it had before the program first wrote its section into it (the
// original backup), whole; owner, group and mode stay the live file's.
HostsRewriteResult RestoreHostsFile(const std::string& hostsPath,
                                    platform::RewriteReport* report = nullptr);
