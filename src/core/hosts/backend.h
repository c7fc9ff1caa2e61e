// What the blocking commands change: the program's section wherever a backend keeps it. The
// service speaks to a backend in host names; how they are written (hosts file lines today, a DNS
// server's configuration tomorrow) and with which rights is the backend's own. The caller picks
// one and passes it in.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/hosts/compare.h"
#include "core/hosts/rewrite.h"
#include "core/hosts/section.h"
#include "core/schedule/plan.h"
#include "core/schedule/plan_store.h"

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

  // ---- The plan: what is blocked when, kept by root ----
  //
  // While a plan is stored (schedule/plan_store.h), a lock that holds refuses every change that
  // would lift it (Locked, with the lock in *refused): a WriteSection without its hosts, a
  // RemoveSection, a Restore, a WritePlan that drops it. The section written by hand and the plan's
  // "blocked" stay in step.

  // The stored plan, as everyone may read it.
  virtual schedule::PlanRead ReadPlan(schedule::Plan& plan, std::string& error) const {
    return schedule::LoadPlan(plan, error);
  }
  // Stores the plan, as a person leaves it now, and writes the section it says. PlanDamaged when
  // the stored plan cannot be trusted.
  virtual HostsRewriteResult WritePlan(const schedule::Plan& plan) = 0;
  // Applies the edges of the stored plan that have passed and writes the section it says; with
  // guardOnly, only while a lock holds (the section is put back as the plan has it). Done, doing
  // nothing, when no plan is stored.
  virtual HostsRewriteResult ApplyPlan(bool guardOnly) = 0;
  // The lock that refused the last change (after Locked).
  const std::optional<schedule::HeldLock>& RefusingLock() const { return refusingLock_; }

 protected:
  std::optional<schedule::HeldLock> refusingLock_;
};

// The instants at which the plan must next be applied (its edges over the next days, at most a
// few dozen), for the system's timer.
std::vector<std::time_t> PlanWakeUps(const schedule::Plan& plan, std::time_t now);
