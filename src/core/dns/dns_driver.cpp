/*
 * Puts the names blocked by the hosts-file section on the DNS servers, takes them off again, and
 * keeps the servers in step when the section changes. SystemDnsDriver picks the route: a root
 * process calls ChangeDnsServerAsRoot itself, any other sends a verb to the helper program and
 * reads its JSON answer. FollowedOnDnsServers wraps a hosts backend so that a changing call that
 * ends in Done is followed by FollowHostsOnDnsServers. Both ways of applying names take the same
 * lock file before they read the section, and the answer's words come from two tables shared by
 * its writer and its reader.
 */
#include "core/dns/dns_driver.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <utility>

#include "core/hosts/compare.h"
#include "core/hosts/helper_backend.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/section.h"
#include "core/platform/file_lock.h"
#include "core/platform/json.h"
#include "core/platform/paths.h"
#include "core/platform/state_folder.h"
#include "core/schedule/plan_store.h"

namespace {

struct ChangeName {
  DnsChange change;
  const char* name;
};
// These words go into the answer and are matched back by its reader, so both directions use this
// one table. A value without a row would leave "change" out, and DnsChangeFromAnswer would then
// refuse the whole answer.
constexpr ChangeName kChangeNames[] = {
    {DnsChange::kDone, "done"},
    {DnsChange::kUnchanged, "unchanged"},
    {DnsChange::kNotInstalled, "not-installed"},
    {DnsChange::kNotApplied, "not-applied"},
    {DnsChange::kBadNames, "bad-names"},
    {DnsChange::kCannotInclude, "cannot-include"},
    {DnsChange::kCheckFailed, "check-failed"},
    {DnsChange::kWriteFailed, "write-failed"},
    {DnsChange::kReloadFailed, "reload-failed"},
};

struct ReloadName {
  DnsReload reload;
  const char* name;
};
// kNone has a word too, because the reader demands a known "reload" even when nothing was
// reloaded.
constexpr ReloadName kReloadNames[] = {
    {DnsReload::kNone, "none"},
    {DnsReload::kReloaded, "reloaded"},
    {DnsReload::kRestarted, "restarted"},
    {DnsReload::kRestartNeeded, "restart-needed"},
    {DnsReload::kNotRunning, "not-running"},
};

// Two changes of the servers' files never run at once: the second waits for the first, and reads
// the section only then.
constexpr std::chrono::seconds kDnsLockWait{60};

// The lock object is the caller's, so it outlives this call and covers the reading and writing
// that follow. On false, error holds a full message for the user.
bool TakeDnsLock(platform::FileLock& lock, std::string& error) {
  const int folder = platform::OpenStateFolder(true, error);
  if (folder < 0) {
    error = "the state folder " + platform::HostsBackupDir() + " cannot be used" +
            (error.empty() ? "" : ": " + error);
    return false;
  }
  ::close(folder);
  const std::string path = platform::JoinPath(platform::HostsBackupDir(), "dns.lock");
  if (lock.Acquire(path, kDnsLockWait) != platform::FileLock::Result::Locked) {
    error = "another change of the DNS servers did not end in time (" + path + ")";
    return false;
  }
  return true;
}

// The names the section blocks now, and its options.
HostsRewriteResult SectionNames(std::vector<std::string>& names, SectionOptions& options) {
  std::string hostsPath;
  GetHostsFilePath(hostsPath);
  options = ProgramSectionOptions();
  SectionInForce inForce;
  const HostsRewriteResult read = ReadHostsSection(hostsPath, options, inForce);
  // Filled whatever the read returned, so a caller must check the result before using names: an
  // empty list may only mean that the read failed.
  names = inForce.BlockedHosts();
  return read;
}

class HelperDnsDriver : public DnsServerDriver {
 public:
  explicit HelperDnsDriver(std::string helper) : helper_(std::move(helper)) {}
  DnsCommandOutcome Apply(DnsServerKind kind) override { return Run(kHelperDnsApplyVerb, kind); }
  DnsCommandOutcome Remove(DnsServerKind kind) override { return Run(kHelperDnsRemoveVerb, kind); }

 private:
  DnsCommandOutcome Run(const char* verb, DnsServerKind kind) {
    DnsCommandOutcome outcome;
    std::optional<platform::JsonValue> answer;
    outcome.result = RunHelper(helper_, verb, std::string(DnsServerName(kind)) + "\n", answer);
    if (outcome.result == HostsRewriteResult::Locked) {
      outcome.lock = HelperLockOf(answer);
    }
    if (outcome.result != HostsRewriteResult::Done) {
      return outcome;
    }
    const platform::JsonValue* dns = answer->Find("dns");
    std::optional<DnsChangeOutcome> change = dns ? DnsChangeFromAnswer(*dns) : std::nullopt;
    if (!change) {
      // The helper reported Done, but its answer has no readable "dns" part. Returning a failure
      // keeps the default-filled change from passing for a real result.
      outcome.result = HostsRewriteResult::ReplaceFailed;
      return outcome;
    }
    outcome.change = std::move(*change);
    return outcome;
  }

  std::string helper_;
};

class LocalDnsDriver : public DnsServerDriver {
 public:
  DnsCommandOutcome Apply(DnsServerKind kind) override {
    return ChangeDnsServerAsRoot(kind, false, Now());
  }
  DnsCommandOutcome Remove(DnsServerKind kind) override {
    return ChangeDnsServerAsRoot(kind, true, Now());
  }

 private:
  static std::time_t Now() {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  }
};

// Forwards every call; a change that is done is followed on the DNS servers.
class FollowingBackend : public BlockingBackend {
 public:
  explicit FollowingBackend(std::unique_ptr<BlockingBackend> inner) : inner_(std::move(inner)) {}
  std::string Target() const override { return inner_->Target(); }
  bool ResolverReadsIt() const override { return inner_->ResolverReadsIt(); }
  SectionOptions Options() const override { return inner_->Options(); }
  HostsRewriteResult WriteSection(const std::vector<std::string>& hosts) override {
    return Follow(inner_->WriteSection(hosts));
  }
  HostsRewriteResult ReadSection(SectionInForce& inForce) const override {
    return inner_->ReadSection(inForce);
  }
  HostsRewriteResult RemoveSection() override { return Follow(inner_->RemoveSection()); }
  HostsRewriteResult Restore() override { return Follow(inner_->Restore()); }
  HostsRewriteResult PreviewRestore(RestoreSummary& summary) override {
    return inner_->PreviewRestore(summary);
  }
  HostsRewriteResult ListBackups(std::vector<std::string>& backups) override {
    return inner_->ListBackups(backups);
  }
  schedule::PlanRead ReadPlan(schedule::Plan& plan, std::string& error) const override {
    return inner_->ReadPlan(plan, error);
  }
  HostsRewriteResult WritePlan(const schedule::Plan& plan) override {
    return Follow(inner_->WritePlan(plan));
  }
  HostsRewriteResult ApplyPlan(bool guardOnly) override {
    return Follow(inner_->ApplyPlan(guardOnly));
  }

 private:
  // The argument is the inner call's result, so the inner backend has finished by now and its
  // refusing lock is current; it is copied after failures too. What happens on the DNS servers
  // does not alter result: the hosts file can be Done while a server failed, which is only written
  // to standard error.
  HostsRewriteResult Follow(HostsRewriteResult result) {
    refusingLock_ = inner_->RefusingLock();
    if (result == HostsRewriteResult::Done) {
      FollowHostsOnDnsServers(
          std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    }
    return result;
  }

  std::unique_ptr<BlockingBackend> inner_;
};

}  // namespace

// Reads the state in this process for both drivers, so asking for it does not go through the
// helper.
DnsServerStatus DnsServerDriver::Status(DnsServerKind kind) const {
  return ReadDnsServerStatus(SystemDnsServerSetup(kind));
}

std::unique_ptr<DnsServerDriver> SystemDnsDriver() {
  if (::geteuid() == 0) {
    return std::make_unique<LocalDnsDriver>();
  }
  return std::make_unique<HelperDnsDriver>(platform::HelperProgram());
}

// A removal is first checked against the plan's held locks, then the DNS lock is taken, and only
// then is a server touched. A refusal by the plan is told in result, a failure on the server in
// change, so callers must look at both.
DnsCommandOutcome ChangeDnsServerAsRoot(DnsServerKind kind, bool remove, std::time_t now) {
  DnsCommandOutcome outcome;
  if (remove) {
    // Taking the names off the server would lift a lock for every computer that asks it.
    schedule::Plan plan;
    std::string error;
    const schedule::PlanRead read = schedule::LoadPlan(plan, error);
    // With a damaged plan nobody can tell which locks are held, so the removal is refused.
    if (read == schedule::PlanRead::kDamaged) {
      outcome.result = HostsRewriteResult::PlanDamaged;
      return outcome;
    }
    if (read == schedule::PlanRead::kRead) {
      const std::vector<schedule::HeldLock> locks =
          schedule::HeldLocks(plan, schedule::LockClockNow(plan, now, schedule::ReadBootClock()));
      if (!locks.empty()) {
        outcome.result = HostsRewriteResult::Locked;
        outcome.lock = locks.front();
        return outcome;
      }
    }
  }
  platform::FileLock lock;
  if (!TakeDnsLock(lock, outcome.change.detail)) {
    outcome.change.result = DnsChange::kWriteFailed;
    return outcome;
  }
  const DnsServerSetup setup = SystemDnsServerSetup(kind);
  if (remove) {
    outcome.change = RemoveFromDnsServer(setup);
    return outcome;
  }
  std::vector<std::string> names;
  SectionOptions options;
  outcome.result = SectionNames(names, options);
  // If the section cannot be read, the server keeps the names it has; applying the list left by a
  // failed read could unblock them.
  if (outcome.result == HostsRewriteResult::Done) {
    outcome.change = ApplyToDnsServer(setup, names, options.blockIPv6, now);
  }
  return outcome;
}

std::vector<std::pair<DnsServerKind, DnsChangeOutcome>> FollowHostsOnDnsServers(std::time_t now) {
  std::vector<std::pair<DnsServerKind, DnsChangeOutcome>> outcomes;
  bool any = false;
  for (const DnsServerKind kind : kDnsServerKinds) {
    // An existing drop-in file marks a server as set up. With none there is no lock, no read and
    // no message, so a hosts change costs little on a machine without such servers.
    any = any || platform::PathExists(SystemDnsServerSetup(kind).dropIn);
  }
  if (!any) {
    return outcomes;
  }
  platform::FileLock lock;
  std::string error;
  std::vector<std::string> names;
  SectionOptions options;
  // The lock comes first and || stops there if it fails, so the section is read only under the
  // lock. SectionNames does not write error, hence an empty error below stands for a failed read.
  if (!TakeDnsLock(lock, error) || SectionNames(names, options) != HostsRewriteResult::Done) {
    std::cerr << "The DNS servers were not brought in step with the hosts file: "
              << (error.empty() ? "it cannot be read" : error) << "\n";
    return outcomes;
  }
  outcomes = FollowOnDnsServers(names, options.blockIPv6, now);
  for (const auto& [kind, outcome] : outcomes) {
    if (outcome.result != DnsChange::kDone && outcome.result != DnsChange::kUnchanged) {
      std::cerr << DnsChangeText(kind, false, outcome) << "\n";
    }
  }
  return outcomes;
}

std::unique_ptr<BlockingBackend> FollowedOnDnsServers(std::unique_ptr<BlockingBackend> backend) {
  return std::make_unique<FollowingBackend>(std::move(backend));
}

// The counterpart of DnsChangeFromAnswer. For example, kDone with kReloaded and 12 names gives
// change "done", reload "reloaded", names 12 and the detail text, beside the server's name, which
// the reader does not look at.
platform::JsonObject DnsChangeAnswer(DnsServerKind kind, const DnsChangeOutcome& outcome) {
  platform::JsonObject answer;
  answer.Text("server", DnsServerName(kind));
  for (const ChangeName& entry : kChangeNames) {
    if (entry.change == outcome.result) {
      answer.Text("change", entry.name);
    }
  }
  for (const ReloadName& entry : kReloadNames) {
    if (entry.reload == outcome.reload) {
      answer.Text("reload", entry.name);
    }
  }
  answer.Number("names", outcome.names).Text("detail", outcome.detail);
  return answer;
}

// All four fields must be present with the right type before a value is taken from them. A
// "change" of "done" with an unlisted "reload" word such as "paused" gives nullopt, not half an
// outcome.
std::optional<DnsChangeOutcome> DnsChangeFromAnswer(const platform::JsonValue& answer) {
  const platform::JsonValue* change = answer.Find("change");
  const platform::JsonValue* reload = answer.Find("reload");
  const platform::JsonValue* names = answer.Find("names");
  const platform::JsonValue* detail = answer.Find("detail");
  if (change == nullptr || change->AsString() == nullptr || reload == nullptr ||
      reload->AsString() == nullptr || names == nullptr || !names->AsUnsigned() ||
      detail == nullptr || detail->AsString() == nullptr) {
    return std::nullopt;
  }
  DnsChangeOutcome outcome;
  bool known = false;
  for (const ChangeName& entry : kChangeNames) {
    if (*change->AsString() == entry.name) {
      outcome.result = entry.change;
      known = true;
    }
  }
  bool knownReload = false;
  for (const ReloadName& entry : kReloadNames) {
    if (*reload->AsString() == entry.name) {
      outcome.reload = entry.reload;
      knownReload = true;
    }
  }
  // Without the two flags an unknown word would leave a default value in outcome that looks like a
  // real answer.
  if (!known || !knownReload) {
    return std::nullopt;
  }
  outcome.names = static_cast<size_t>(*names->AsUnsigned());
  outcome.detail = *detail->AsString();
  return outcome;
}
