// What the blocking commands change: the program's section wherever a backend keeps it. The
// service speaks to a backend in host names; how they are written (hosts file lines today, a DNS
// server's configuration tomorrow) and with which rights is the backend's own. The caller picks
// one and passes it in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/hosts/compare.h"
#include "core/hosts/rewrite.h"
#include "core/hosts/section.h"

class BlockingBackend {
 public:
  virtual ~BlockingBackend() = default;

  // What it changes, for messages and the file watch: the hosts file's path.
  virtual std::string Target() const = 0;
  // True when the system's resolver answers from what it writes: the check of a command asks the
  // resolver only then.
  virtual bool ResolverReadsIt() const = 0;
  // The options of the section it writes.
  virtual SectionOptions Options() const = 0;

  // Writes the section that blocks these hosts, in this order, with Options(); every other byte
  // stays. HostsNotFound when there is nothing to write into.
  virtual HostsRewriteResult WriteSection(const std::vector<std::string>& hosts) = 0;
  // Reads back what is in force. HostsNotFound or ReadFailed when it cannot be read.
  virtual HostsRewriteResult ReadSection(SectionInForce& inForce) const = 0;
  // Takes the section out whole.
  virtual HostsRewriteResult RemoveSection() = 0;
  // Gives back what was there before the first section, and what that would change.
  virtual HostsRewriteResult Restore() = 0;
  virtual HostsRewriteResult PreviewRestore(RestoreSummary& summary) = 0;
  // The names of the backups kept of it (the original first, then the newest to the oldest).
  virtual HostsRewriteResult ListBackups(std::vector<std::string>& backups) = 0;
};

// The backend of this process: the hosts file itself when it runs as root, the privileged helper
// through pkexec otherwise.
std::unique_ptr<BlockingBackend> SystemBackend();
