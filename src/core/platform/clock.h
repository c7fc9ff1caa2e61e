// Time, behind a seam: the program reads the time and waits through a Clock that it is given, so
// that a test can hand it a manual one and see a limit of a minute hold without waiting a minute.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // A time that only moves forward, for limits and waits.
  virtual std::chrono::steady_clock::time_point Now() const = 0;
  // The date and time.
  virtual std::chrono::system_clock::time_point WallNow() const = 0;
  // Waits for the duration (a manual clock moves on by it instead).
  virtual void SleepFor(std::chrono::nanoseconds duration) const = 0;
};

// The system's clocks and sleeping.
const Clock& SystemClock();

}  // namespace platform
