/*
 * Moves the plan between memory and its file, and ties each apply to the running boot. Loading
 * tells a plan that was never made from one that must not be acted on. Storing fills a scratch
 * file and renames it over the old one, so a reader finds one whole plan or the other. An apply
 * measures locks from the old anchor, runs the edges, then records a new anchor for the next
 * apply. LoadPlan and StorePlan take no lock themselves: a load, change and store belong together
 * under one PlanWriteHold.
 */
#include "core/schedule/plan_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/platform/fd.h"
#include "core/platform/paths.h"
#include "core/platform/state_folder.h"

namespace schedule {

namespace {

// One write may take only part of the text, so the rest is offered again until nothing is left. On
// failure errno is still that of the write, for the caller's message.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string PlanPath() {
  return platform::JoinPath(platform::HostsBackupDir(), kPlanFileName);
}

PlanRead LoadPlan(Plan& plan, std::string& error) {
  plan = Plan();
  std::string folderError;
  platform::UniqueFd dir(platform::OpenStateFolderToRead(folderError));
  if (dir.Get() < 0) {
    if (folderError.empty()) {
      return PlanRead::kNone;  // no state folder: nothing was ever planned
    }
    error = folderError;
    return PlanRead::kDamaged;
  }
  // Opened relative to the folder just checked, not by path. A symbolic link under this name fails
  // with an error other than ENOENT, so it counts as damage and not as "no plan".
  platform::UniqueFd file(::openat(dir.Get(), kPlanFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (file.Get() < 0) {
    if (errno == ENOENT) {
      return PlanRead::kNone;
    }
    error = platform::FailureReason("cannot open " + PlanPath(), errno);
    return PlanRead::kDamaged;
  }
  // The checks look at the open descriptors, so the file examined is the one read below. Mode 0644
  // passes; 0664 is refused for its group write bit.
  struct stat folder {};
  struct stat st {};
  if (::fstat(dir.Get(), &folder) != 0 || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != folder.st_uid || (st.st_mode & 022) != 0) {
    error = PlanPath() + " is not a file of the folder's owner alone";
    return PlanRead::kDamaged;
  }
  // Checked before the buffer is allocated, since the size comes from the file.
  if (st.st_size > static_cast<off_t>(kMaxPlanBytes)) {
    error = PlanPath() + " is larger than a plan can be";
    return PlanRead::kDamaged;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t have = 0;
  while (have < text.size()) {
    const ssize_t n = ::read(file.Get(), text.data() + have, text.size() - have);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // Zero bytes before the expected size means the file became shorter meanwhile. That sets no
    // errno, so EIO is reported in its place.
    if (n <= 0) {
      error = platform::FailureReason("cannot read " + PlanPath(), n < 0 ? errno : EIO);
      return PlanRead::kDamaged;
    }
    have += static_cast<size_t>(n);
  }
  std::string readError;
  if (!ReadPlan(text, plan, readError)) {
    error = PlanPath() + ": " + readError;
    return PlanRead::kDamaged;
  }
  return PlanRead::kRead;
}

bool StorePlan(const Plan& plan, std::string& error, bool afterEdges) {
  platform::UniqueFd dir(platform::OpenStateFolder(true, error));
  if (dir.Get() < 0) {
    if (error.empty()) {
      error = "cannot open the folder " + platform::HostsBackupDir();
    }
    return false;
  }
  // Everyone's programs read the plan: the folder must let them in.
  struct stat folder {};
  // Only adds bits: 0700 becomes 0755, and a folder already open to readers is left alone.
  if (::fstat(dir.Get(), &folder) == 0 && (folder.st_mode & 0555) != 0555) {
    ::fchmod(dir.Get(), (folder.st_mode & 07777) | 0555);
  }
  // The traces of what a lock could not stop stay until they are replaced by newer ones.
  if (!HasPlannedWebsites(plan) && (!afterEdges || plan.websites.empty()) && plan.traces.empty()) {
    // A file that is already gone is the wanted result, so ENOENT counts as success.
    if (::unlinkat(dir.Get(), kPlanFileName, 0) != 0 && errno != ENOENT) {
      error = platform::FailureReason("cannot remove " + PlanPath(), errno);
      return false;
    }
    ::fsync(dir.Get());
    return true;
  }
  // Kept in the same folder, since a rename replaces a file in one step only within one
  // filesystem.
  const std::string scratch = std::string(kPlanFileName) + ".new." + std::to_string(::getpid());
  platform::UniqueFd out(::openat(dir.Get(), scratch.c_str(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (out.Get() < 0) {
    error = platform::FailureReason("cannot create " + PlanPath(), errno);
    return false;
  }
  ::fchmod(out.Get(), 0644);  // whatever the umask
  // Flushed before the rename: otherwise a crash could leave plan.json naming a file whose
  // contents never reached the disk.
  if (!WriteAll(out.Get(), PlanJson(plan)) || ::fsync(out.Get()) != 0) {
    error = platform::FailureReason("cannot write " + PlanPath(), errno);
    ::unlinkat(dir.Get(), scratch.c_str(), 0);
    return false;
  }
  if (::renameat(dir.Get(), scratch.c_str(), dir.Get(), kPlanFileName) != 0) {
    error = platform::FailureReason("cannot replace " + PlanPath(), errno);
    ::unlinkat(dir.Get(), scratch.c_str(), 0);
    return false;
  }
  ::fsync(dir.Get());
  return true;
}

BootClock ReadBootClock() {
  BootClock clock;
  std::string id;
  platform::UniqueFd file(::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC));
  char buffer[64];
  const ssize_t n = file.Get() >= 0 ? ::read(file.Get(), buffer, sizeof buffer) : -1;
  if (n > 0) {
    id.assign(buffer, static_cast<size_t>(n));
    // The kernel ends the id with a newline; it is cut so that the bare id is stored and compared.
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) {
      id.pop_back();
    }
  }
  timespec now{};
  // The id is handed over only together with its seconds, so an empty boot means that neither is
  // known.
  if (!id.empty() && ::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    clock.boot = id;
    clock.seconds = now.tv_sec;
  }
  return clock;
}

std::time_t LockClockNow(const Plan& plan, std::time_t now, const BootClock& clock) {
  return LockClock(plan, now, clock.boot, clock.seconds);
}

Plan ApplyPlanAt(const Plan& plan, std::time_t now, const BootClock& clock) {
  // Must come before the anchor is replaced. With an anchor of 50 boot seconds at instant 1000, a
  // boot now at 110 and a clock set forward to 5000, locks are measured at 1060. The new anchor
  // keeps 1060, so the jump does not enter later measurements.
  const std::time_t lockNow = LockClockNow(plan, now, clock);
  Plan applied = ApplyEdges(plan, now, lockNow);
  if (!clock.boot.empty()) {
    applied.anchor = ClockAnchor{clock.boot, clock.seconds, lockNow};
  } else {
    applied.anchor.reset();
  }
  return applied;
}

PlanWriteHold::PlanWriteHold() {
  fd_ = platform::OpenStateFolder(true, error_);
  if (fd_ >= 0) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  } else if (error_.empty()) {
    error_ = "cannot open the folder " + platform::HostsBackupDir();
  }
}

// Closing the descriptor also lets go of the lock on the folder.
PlanWriteHold::~PlanWriteHold() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

}  // namespace schedule
