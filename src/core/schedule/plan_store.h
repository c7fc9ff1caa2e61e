// The plan's file: plan.json in the state folder of whatever writes the hosts file (installed:
// /var/lib/korvane-hostgarde; portable: the hosts-backups folder beside the program). Root writes
// it (the helper, or the program run as root); everyone may read it, through the same checks as
// the backups: a real folder and a real file that belong to root (or to the user that runs the
// program) and that no one else may write.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "core/schedule/plan.h"

namespace schedule {

inline constexpr const char* kPlanFileName = "plan.json";

// The plan file's path, for messages.
std::string PlanPath();

enum class PlanRead {
  kNone,     // there is no plan: blocking is what people press
  kRead,     // plan holds it
  kDamaged,  // it is there but cannot be trusted: nothing may be unblocked by it
};
// Reads the plan. kDamaged, with the reason in error, for a file or folder that fails the checks,
// cannot be read, or is not a plan (ReadPlan).
PlanRead LoadPlan(Plan& plan, std::string& error);

// Writes the plan: a new file (mode 0644), flushed, renamed over plan.json, the folder flushed. A
// plan without planned websites (HasPlannedWebsites) removes the file instead, unless afterEdges
// and it still holds websites: the edges that ended the last schedule or timed block changed them,
// and the programs that show them learn of it from the plan (the next change a person makes
// removes it). A plan with traces (LockTrace) stays for them. False, with the reason in error,
// when it could not be written.
bool StorePlan(const Plan& plan, std::string& error, bool afterEdges = false);

// This boot's id and the seconds it has run, sleep included (empty and 0 when the system does not
// tell).
struct BootClock {
  std::string boot;
  std::int64_t seconds = 0;
};
BootClock ReadBootClock();

// The plan after an apply at now: its edges applied (ApplyEdges, locks by LockClock) and its
// anchor set to where time stands.
Plan ApplyPlanAt(const Plan& plan, std::time_t now, const BootClock& clock);

// The instant by which the locks of the stored plan are measured now.
std::time_t LockClockNow(const Plan& plan, std::time_t now, const BootClock& clock);

// Holds the plan against other writers (an exclusive lock on the state folder) while it lives.
class PlanWriteHold {
 public:
  PlanWriteHold();
  ~PlanWriteHold();
  PlanWriteHold(const PlanWriteHold&) = delete;
  PlanWriteHold& operator=(const PlanWriteHold&) = delete;
  // False, with the reason, when the state folder could not be opened.
  bool Held() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace schedule
