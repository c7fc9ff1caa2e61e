/*
 * Writes blocked hosts into the hosts file and keeps the stored plan in step with it. A change
 * under a stored plan reads the plan, takes its write hold, reads it again, works out the new
 * state, writes the file and stores the plan only once that write succeeded. WriteSection,
 * WritePlan, RemoveSection and Restore are refused when a held lock forbids them, and leave that
 * lock in refusingLock_; ApplyPlan carries out the plan itself and is not refused by locks. With
 * no plan stored, hosts are written or removed directly and ApplyPlan does nothing.
 */
#include "core/hosts/hosts_backend.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <set>
#include <utility>

#include "core/hosts/backup.h"
#include "core/platform/file.h"
#include "core/platform/paths.h"
#include "core/platform/wake_timer.h"
#include "core/schedule/plan_store.h"

HostsFileBackend::HostsFileBackend(std::string hostsPath, std::optional<SectionOptions> options)
    : hostsPath_(std::move(hostsPath)), options_(options) {}

// Compares the text of the paths: another spelling of the same path counts as another file.
bool HostsFileBackend::ResolverReadsIt() const {
  std::string systemHosts;
  GetHostsFilePath(systemHosts);
  return hostsPath_ == systemHosts;
}

SectionOptions HostsFileBackend::Options() const {
  // Options given at construction win; otherwise the program's are asked for at each use, not kept
  // from the start.
  return options_ ? *options_ : ProgramSectionOptions();
}

std::time_t HostsFileBackend::Now() const {
  // A clock set in now_ replaces the system's for the time decisions here.
  return now_ ? now_() : std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

// Keeps "no plan" apart from "damaged plan": the first is Done with stored false, the second an
// error that makes the callers stop before they write. On that error stored is not set, so the
// result has to be tested first.
HostsRewriteResult HostsFileBackend::StoredPlan(schedule::Plan& plan, bool& stored) const {
  std::string error;
  switch (schedule::LoadPlan(plan, error)) {
    case schedule::PlanRead::kNone:
      stored = false;
      return HostsRewriteResult::Done;
    case schedule::PlanRead::kRead:
      stored = true;
      return HostsRewriteResult::Done;
    case schedule::PlanRead::kDamaged:
      break;
  }
  return HostsRewriteResult::PlanDamaged;
}

// Stores the plan, then passes on its next instants. Callers come here after the hosts file is
// written, so a failed write leaves the stored plan as it was.
HostsRewriteResult HostsFileBackend::Keep(const schedule::Plan& plan, bool afterEdges) {
  std::string error;
  if (!schedule::StorePlan(plan, error, afterEdges)) {
    return HostsRewriteResult::WriteFailed;
  }
  if (wakeUp_) {
    // A plan without websites passes an empty list, so the callback is told that there is nothing
    // to wake for.
    wakeUp_(schedule::HasPlannedWebsites(plan) ? PlanWakeUps(plan, Now())
                                               : std::vector<std::time_t>());
  }
  return HostsRewriteResult::Done;
}

HostsRewriteResult HostsFileBackend::WriteSection(const std::vector<std::string>& hosts) {
  // Cleared first, so a lock that refused an earlier call cannot be taken for the reason of this
  // one.
  refusingLock_.reset();
  if (!platform::PathExists(hostsPath_)) {
    return HostsRewriteResult::HostsNotFound;
  }
  schedule::Plan plan;
  bool stored = false;
  // This first read, made without the hold, settles whether one is needed: without a plan the
  // section is written straight away.
  if (const HostsRewriteResult read = StoredPlan(plan, stored);
      read != HostsRewriteResult::Done || !stored) {
    return read != HostsRewriteResult::Done
               ? read
               : RewriteHostsSection(hostsPath_, EntryLinesFor(hosts), Options());
  }
  // A plan is kept: it is read again under its hold, and follows what is written.
  schedule::PlanWriteHold hold;
  if (!hold.Held()) {
    return HostsRewriteResult::BackupFailed;
  }
  // Another process may have stored a plan before the hold was taken; judged by the first copy, a
  // lock set in between would be missed. The plan may also be gone by now, and then stored is
  // false and the locks are skipped.
  if (const HostsRewriteResult read = StoredPlan(plan, stored); read != HostsRewriteResult::Done) {
    return read;
  }
  // Read once, so the lock test, appliedAt and the applied plan all refer to the same moment.
  const std::time_t now = Now();
  const schedule::BootClock boot = Boot();
  if (stored) {
    // Locks are judged by the time of LockClockNow, not by now; the two can differ when the clock
    // was changed.
    refusingLock_ = schedule::LockOutside(plan, hosts, schedule::LockClockNow(plan, now, boot));
    if (refusingLock_) {
      return HostsRewriteResult::Locked;
    }
  }
  const HostsRewriteResult result =
      RewriteHostsSection(hostsPath_, EntryLinesFor(hosts), Options());
  if (result != HostsRewriteResult::Done || !stored) {
    return result;
  }
  // What a person writes holds until the next edge: the edges up to now count as applied.
  schedule::Plan followed = schedule::FollowWrittenHosts(plan, hosts);
  // Never moves back: with appliedAt 1000 and now 900 it stays 1000. A plan that has none yet gets
  // now.
  followed.appliedAt = std::max(followed.appliedAt.value_or(now), now);
  return Keep(schedule::ApplyPlanAt(followed, now, boot));
}

HostsRewriteResult HostsFileBackend::WritePlan(const schedule::Plan& proposed) {
  refusingLock_.reset();
  if (!platform::PathExists(hostsPath_)) {
    return HostsRewriteResult::HostsNotFound;
  }
  schedule::Plan stored;
  bool any = false;
  // A plan that cannot be trusted is said so before the hold is asked for.
  if (const HostsRewriteResult read = StoredPlan(stored, any); read != HostsRewriteResult::Done) {
    return read;
  }
  schedule::PlanWriteHold hold;
  if (!hold.Held()) {
    return HostsRewriteResult::BackupFailed;
  }
  if (const HostsRewriteResult read = StoredPlan(stored, any); read != HostsRewriteResult::Done) {
    return read;
  }
  const std::time_t now = Now();
  const schedule::BootClock boot = Boot();
  // Compares the stored plan with the proposed one, and so has to come before next takes over the
  // proposal.
  refusingLock_ = schedule::LiftedLock(stored, proposed, schedule::LockClockNow(stored, now, boot));
  if (refusingLock_) {
    return HostsRewriteResult::Locked;
  }
  // The plan as the person leaves it now: the edges up to now count as applied, time is measured
  // on from the stored plan's count.
  schedule::Plan next = proposed;
  next.appliedAt = std::max(stored.appliedAt.value_or(now), now);
  next.anchor = stored.anchor;
  next.traces = stored.traces;  // root's record; a program cannot change it
  next = schedule::ApplyPlanAt(next, now, boot);
  // Replaces the whole section by the hosts of the plan's blocked websites. Names that no blocked
  // website lists drop out here, unlike in ApplyPlan.
  const HostsRewriteResult result =
      RewriteHostsSection(hostsPath_, EntryLinesFor(schedule::BlockedHosts(next)), Options());
  return result == HostsRewriteResult::Done ? Keep(next) : result;
}

// Brings the section to what the plan asks for now. With guardOnly it does so only while a lock is
// held, and otherwise returns Done without touching the file or the plan.
HostsRewriteResult HostsFileBackend::ApplyPlan(bool guardOnly) {
  refusingLock_.reset();
  schedule::Plan stored;
  bool any = false;
  if (const HostsRewriteResult read = StoredPlan(stored, any);
      read != HostsRewriteResult::Done || !any) {
    return read;
  }
  schedule::PlanWriteHold hold;
  if (!hold.Held()) {
    return HostsRewriteResult::BackupFailed;
  }
  // The plan may have been removed during the wait for the hold; then there is nothing left to
  // apply.
  if (const HostsRewriteResult read = StoredPlan(stored, any);
      read != HostsRewriteResult::Done || !any) {
    return read;
  }
  const std::time_t now = Now();
  const schedule::BootClock boot = Boot();
  if (guardOnly && schedule::HeldLocks(stored, schedule::LockClockNow(stored, now, boot)).empty()) {
    return HostsRewriteResult::Done;
  }
  schedule::Plan next = schedule::ApplyPlanAt(stored, now, boot);
  // Read before the rewrite: it shows what is missing, for the traces, and is the base of the new
  // section.
  SectionInForce inForce;
  if (const HostsRewriteResult read = ReadSection(inForce); read != HostsRewriteResult::Done) {
    return read;
  }
  TraceWhatLocksCouldNotStop(stored, inForce, now, schedule::LockClockNow(stored, now, boot), next);
  // Only what the edges changed is changed: the hosts of a website that was blocked and is no
  // longer go (unless a website still blocked has them), those of a blocked website that are
  // missing come (back). Every other name of the section stays as it stands.
  std::set<std::string> lifted;
  for (size_t i = 0; i < next.websites.size(); ++i) {
    // Websites are paired by index, which relies on ApplyPlanAt keeping their number and order.
    if (stored.websites[i].blocked && !next.websites[i].blocked) {
      lifted.insert(next.websites[i].hosts.begin(), next.websites[i].hosts.end());
    }
  }
  const std::vector<std::string> blocked = schedule::BlockedHosts(next);
  const std::set<std::string> keep(blocked.begin(), blocked.end());
  std::vector<std::string> section;
  std::set<std::string> present;
  // Say the section holds a.com, x.com and z.com, website A (a.com, x.com) ends and B (x.com,
  // b.com) begins. a.com goes, x.com stays because B has it, z.com stays because no website lifted
  // it, and the next loop adds b.com: x.com, z.com, b.com.
  for (const std::string& host : inForce.BlockedHosts()) {
    // present drops repeated names and tells the next loop which hosts are there already.
    if ((lifted.count(host) == 0 || keep.count(host) > 0) && present.insert(host).second) {
      section.push_back(host);
    }
  }
  for (const std::string& host : blocked) {
    if (present.insert(host).second) {
      section.push_back(host);
    }
  }
  const HostsRewriteResult result =
      RewriteHostsSection(hostsPath_, EntryLinesFor(section), Options());
  // The plan counts as applied only after the file was written; after a failed write the stored
  // plan still has these edges ahead of it, and the next run tries them again.
  return result == HostsRewriteResult::Done ? Keep(next, true) : result;
}

// Adds traces to next, the plan that will be stored, while the locks and hosts are taken from
// stored, the plan as it was before this run.
void TraceWhatLocksCouldNotStop(const schedule::Plan& stored, const SectionInForce& inForce,
                                std::time_t now, std::time_t lockNow, schedule::Plan& next) {
  const std::vector<std::string> blocked = inForce.BlockedHosts();
  const std::set<std::string> present(blocked.begin(), blocked.end());
  // Looks at the newest trace only: a clock entry is left out when that one already says the same
  // of the same lock.
  const auto last = [&next](const char* what, const std::string& name) {
    return !next.traces.empty() && next.traces.back().what == what &&
           next.traces.back().name == name;
  };
  for (const schedule::HeldLock& lock : schedule::HeldLocks(stored, lockNow)) {
    for (const schedule::PlannedWebsite& w : stored.websites) {
      // One missing host of the locked website is enough, and however many are missing, the
      // website gets one trace.
      if (w.name == lock.name &&
          std::any_of(w.hosts.begin(), w.hosts.end(),
                      [&present](const std::string& h) { return present.count(h) == 0; })) {
        schedule::AddTrace(next, {now, schedule::kTraceSectionChanged, lock.name});
      }
    }
    // The clock ran ahead of the time that passed: someone set it forward.
    constexpr std::time_t kClockSlack = 300;
    // A gap of 300 seconds is still let pass, 301 is recorded. A clock behind lockNow gives a
    // negative gap and no trace.
    if (now - lockNow > kClockSlack && !last(schedule::kTraceClockChanged, lock.name)) {
      schedule::AddTrace(next, {now, schedule::kTraceClockChanged, lock.name});
    }
  }
}

// Follows the plan from change to change, each search starting at the instant found before. This
// needs NextPlanChange to return an instant later than the one it is given; otherwise the list
// would fill with repeats.
std::vector<std::time_t> PlanWakeUps(const schedule::Plan& plan, std::time_t now) {
  constexpr size_t kMostWakeUps = 48;
  std::vector<std::time_t> instants;
  std::time_t after = now;
  // The cap ends the loop for a plan that repeats and so has a next change at every step.
  while (instants.size() < kMostWakeUps) {
    const std::optional<std::time_t> next = schedule::NextPlanChange(plan, after);
    if (!next) {
      break;
    }
    instants.push_back(*next);
    after = *next;
  }
  return instants;
}

namespace {

// Tests for the file first, so that a missing file and one that cannot be read give different
// results.
HostsRewriteResult ReadHostsText(const std::string& path, std::string& text) {
  if (!platform::PathExists(path)) {
    return HostsRewriteResult::HostsNotFound;
  }
  return platform::ReadFileText(path, text) ? HostsRewriteResult::Done
                                            : HostsRewriteResult::ReadFailed;
}

}  // namespace

HostsRewriteResult ReadHostsSection(const std::string& path, const SectionOptions& options,
                                    SectionInForce& inForce) {
  // Reset first, so a failed read leaves an empty section and not what the caller had in it.
  inForce = SectionInForce();
  std::string text;
  const HostsRewriteResult read = ReadHostsText(path, text);
  if (read == HostsRewriteResult::Done) {
    inForce = ReadSectionInForce(text, options);
  }
  return read;
}

HostsRewriteResult HostsFileBackend::ReadSection(SectionInForce& inForce) const {
  return ReadHostsSection(hostsPath_, Options(), inForce);
}

// The shared path of RemoveSection and Restore. Neither has a list of hosts to compare with a
// lock, so one held lock of any website refuses the change. change is a plain function pointer:
// the lambdas passed to it cannot capture anything.
HostsRewriteResult HostsFileBackend::ChangeUnlessLocked(
    HostsRewriteResult (*change)(const std::string& path)) {
  refusingLock_.reset();
  schedule::Plan plan;
  bool stored = false;
  if (const HostsRewriteResult read = StoredPlan(plan, stored);
      read != HostsRewriteResult::Done || !stored) {
    return read != HostsRewriteResult::Done ? read : change(hostsPath_);
  }
  schedule::PlanWriteHold hold;
  if (!hold.Held()) {
    return HostsRewriteResult::BackupFailed;
  }
  if (const HostsRewriteResult read = StoredPlan(plan, stored); read != HostsRewriteResult::Done) {
    return read;
  }
  const std::time_t now = Now();
  const schedule::BootClock boot = Boot();
  if (stored) {
    const std::vector<schedule::HeldLock> locks =
        schedule::HeldLocks(plan, schedule::LockClockNow(plan, now, boot));
    if (!locks.empty()) {
      // Several locks may be held; the first one is reported.
      refusingLock_ = locks.front();
      return HostsRewriteResult::Locked;
    }
  }
  const HostsRewriteResult result = change(hostsPath_);
  if (result != HostsRewriteResult::Done || !stored) {
    return result;
  }
  // The plan follows what the change left in force.
  SectionInForce inForce;
  // change returns a result but no hosts, so what is now in force is read back from the file.
  ReadSection(inForce);
  schedule::Plan followed = schedule::FollowWrittenHosts(plan, inForce.BlockedHosts());
  followed.appliedAt = std::max(followed.appliedAt.value_or(now), now);
  return Keep(schedule::ApplyPlanAt(followed, now, boot));
}

HostsRewriteResult HostsFileBackend::RemoveSection() {
  return ChangeUnlessLocked([](const std::string& path) { return RemoveHostsSection(path); });
}

HostsRewriteResult HostsFileBackend::Restore() {
  return ChangeUnlessLocked([](const std::string& path) { return RestoreHostsFile(path); });
}

HostsRewriteResult HostsFileBackend::PreviewRestore(RestoreSummary& summary) {
  std::string original;
  std::string error;
  if (!ReadOriginalBackup(original, error)) {
    // An empty error means that there is no backup; a text means that reading it failed.
    return error.empty() ? HostsRewriteResult::NoBackup : HostsRewriteResult::BackupFailed;
  }
  std::string current;
  const HostsRewriteResult read = ReadHostsText(hostsPath_, current);
  if (read == HostsRewriteResult::Done) {
    // Compares the two texts and writes nothing. On a failed read summary stays as the caller
    // passed it.
    summary = SummarizeRestore(current, original);
  }
  return read;
}

HostsRewriteResult HostsFileBackend::ListBackups(std::vector<std::string>& backups) {
  backups = KeptHostsBackups();
  return HostsRewriteResult::Done;
}

HostsFileBackend::WakeUp SystemTimerWakeUp() {
  return [](const std::vector<std::time_t>& instants) {
    std::string error;
    // Keep has already stored the plan when this runs, and the callback returns nothing: a timer
    // that cannot be set is reported on stderr and does not turn the write into a failure.
    if (!platform::ScheduleApplyAt(instants, error)) {
      std::cerr << "hostgarde: the timer of the plan's next edges could not be set: " << error
                << "\n";
    }
  };
}
