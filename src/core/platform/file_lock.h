// A lock that programs hold across processes: the window, the command line, the privileged
// helper and anything else that changes the statuses or the hosts file take it for a whole
// command, so that a second command waits for the first instead of working from what the first
// is about to change.
#pragma once

#include <chrono>
#include <string>

#include "core/platform/clock.h"

namespace platform {

// An exclusive lock on the file at a path (made empty, mode 0644, when missing). It is released
// when the object goes or its process ends, however it ends: the kernel drops the lock with the
// last descriptor. Two objects lock each other out also within one process.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  enum class Result { Locked, TimedOut, Failed };
  // Takes the lock, waiting for its holder to let go for no longer than limit, as the clock
  // tells. On Failed (the file cannot be made or opened) errno tells why.
  Result Acquire(const std::string& path, std::chrono::milliseconds limit,
                 const Clock& clock = SystemClock());

  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace platform
