// The hosts file, written by this process itself (run as root, or by the privileged helper).
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/hosts/backend.h"

class HostsFileBackend : public BlockingBackend {
 public:
  // options: those of the process's hostgarde.conf, read at each use, unless given.
  explicit HostsFileBackend(std::string hostsPath, std::optional<SectionOptions> options = {});

  std::string Target() const override { return hostsPath_; }
  bool ResolverReadsIt() const override;
  SectionOptions Options() const override;
  HostsRewriteResult WriteSection(const std::vector<std::string>& hosts) override;
  HostsRewriteResult ReadSection(SectionInForce& inForce) const override;
  HostsRewriteResult RemoveSection() override;
  HostsRewriteResult Restore() override;
  HostsRewriteResult PreviewRestore(RestoreSummary& summary) override;
  HostsRewriteResult ListBackups(std::vector<std::string>& backups) override;
  HostsRewriteResult WritePlan(const schedule::Plan& plan) override;
  HostsRewriteResult ApplyPlan(bool guardOnly) override;

  // What asks the system to apply the plan again at its next edges (the timer's calendar); none
  // by default. now: the clock the plan is applied by (the system's by default).
  using WakeUp = std::function<void(const std::vector<std::time_t>& instants)>;
  void SetWakeUp(WakeUp wakeUp) { wakeUp_ = std::move(wakeUp); }
  // The boot's count of time (schedule::ReadBootClock by default), by which locks are measured.
  void SetNow(std::function<std::time_t()> now,
              std::function<schedule::BootClock()> boot = nullptr) {
    now_ = std::move(now);
    boot_ = std::move(boot);
  }

 private:
  // The stored plan under its write hold: kDamaged (with PlanDamaged) when it cannot be trusted.
  HostsRewriteResult StoredPlan(schedule::Plan& plan, bool& stored) const;
  // Stores the plan and asks for its next wake-ups.
  HostsRewriteResult Keep(const schedule::Plan& plan, bool afterEdges = false);
  // Remove and Restore: refused while a lock holds; the plan follows what they leave.
  HostsRewriteResult ChangeUnlessLocked(HostsRewriteResult (*change)(const std::string& path));
  std::time_t Now() const;
  schedule::BootClock Boot() const { return boot_ ? boot_() : schedule::ReadBootClock(); }

  std::string hostsPath_;
  std::optional<SectionOptions> options_;
  WakeUp wakeUp_;
  std::function<std::time_t()> now_;
  std::function<schedule::BootClock()> boot_;
};

// The section in force in the hosts file at path, read with options.
HostsRewriteResult ReadHostsSection(const std::string& path, const SectionOptions& options,
                                    SectionInForce& inForce);

// Adds to next the traces of what the stored plan's locks could not stop, found by an apply at
// now: a locked website's host missing from the section in force (it is put back), the clock set
// ahead of the boot's count of time.
void TraceWhatLocksCouldNotStop(const schedule::Plan& stored, const SectionInForce& inForce,
                                std::time_t now, std::time_t lockNow, schedule::Plan& next);

// The wake-up of the system's timer (platform::ScheduleApplyAt): a failure is told on standard
// error (the system's journal, for the units), and the timer's hourly run still applies the plan.
HostsFileBackend::WakeUp SystemTimerWakeUp();
