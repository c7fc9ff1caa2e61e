// Who changes the DNS servers of this machine: this process itself when it runs as root, the
// privileged helper through pkexec otherwise. Either way the names are those the hosts section
// blocks now, read by whoever writes, and a server's block is not taken away while a lock holds.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dns/dns_server.h"
#include "core/hosts/backend.h"
#include "core/hosts/rewrite.h"
#include "core/platform/json.h"
#include "core/schedule/plan.h"

struct DnsCommandOutcome {
  // Done when the change ran (change says how the server went); Locked (with lock) when a lock
  // refused a remove; PlanDamaged, NotAuthorized, UntrustedHelper, HostsNotFound, ReadFailed or
  // ReplaceFailed when it did not run.
  HostsRewriteResult result = HostsRewriteResult::Done;
  DnsChangeOutcome change;
  std::optional<schedule::HeldLock> lock;
};

class DnsServerDriver {
 public:
  virtual ~DnsServerDriver() = default;
  // Puts the names the section blocks now into the server's files, checks and reloads it.
  virtual DnsCommandOutcome Apply(DnsServerKind kind) = 0;
  // Takes them out again; refused while a lock holds.
  virtual DnsCommandOutcome Remove(DnsServerKind kind) = 0;
  // How each server stands: everyone may read it.
  DnsServerStatus Status(DnsServerKind kind) const;
};

// The driver of this process: itself as root, the helper through pkexec otherwise.
std::unique_ptr<DnsServerDriver> SystemDnsDriver();

// The change itself, as root: what the helper runs.
DnsCommandOutcome ChangeDnsServerAsRoot(DnsServerKind kind, bool remove, std::time_t now);

// After the hosts section changed (as root): every server that has our files gets the names the
// section blocks now. The outcome of each that has them; a failure is also told on standard error
// (the system's journal, for the units).
std::vector<std::pair<DnsServerKind, DnsChangeOutcome>> FollowHostsOnDnsServers(std::time_t now);

// A backend whose every change that is done is followed on the DNS servers
// (FollowHostsOnDnsServers).
std::unique_ptr<BlockingBackend> FollowedOnDnsServers(std::unique_ptr<BlockingBackend> backend);

// The helper's answer member "dns" for an outcome, and the outcome read back from it.
platform::JsonObject DnsChangeAnswer(DnsServerKind kind, const DnsChangeOutcome& outcome);
std::optional<DnsChangeOutcome> DnsChangeFromAnswer(const platform::JsonValue& answer);
