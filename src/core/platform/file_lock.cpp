#include "core/platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace platform {

FileLock::~FileLock() {
  Release();
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void FileLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);  // drops the lock with it
    fd_ = -1;
  }
}

FileLock::Result FileLock::Acquire(const std::string& path, std::chrono::milliseconds limit,
                                   const Clock& clock) {
  Release();
  // Never through a link. Read-only and readable by all (it stays empty): a lock file that root
  // made in a user's folder (a portable copy run once with sudo) still serves the user.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    return Result::Failed;
  }
  // flock() locks belong to the open file, so a second FileLock of this process waits too. The
  // holder keeps it for a blocking command (seconds at most, unless a password prompt waits for
  // a person), so a short poll costs nothing that matters.
  const auto deadline = clock.Now() + limit;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return Result::Locked;
    }
    const int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) {
      ::close(fd);
      errno = error;
      return Result::Failed;
    }
    const auto now = clock.Now();
    if (now >= deadline) {
      ::close(fd);
      return Result::TimedOut;
    }
    clock.SleepFor(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

}  // namespace platform
