// A clock for tests: it stands still until a wait moves it on (or the test does), so that a limit
// of a minute is seen to hold without waiting a minute.
#pragma once

#include <atomic>
#include <chrono>

#include "core/platform/clock.h"

class ManualClock : public platform::Clock {
 public:
  std::chrono::steady_clock::time_point Now() const override {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(elapsed_.load()));
  }
  std::chrono::system_clock::time_point WallNow() const override {
    return std::chrono::system_clock::time_point(std::chrono::nanoseconds(elapsed_.load()));
  }
  void SleepFor(std::chrono::nanoseconds duration) const override { Advance(duration); }
  void Advance(std::chrono::nanoseconds duration) const { elapsed_ += duration.count(); }
  // How far the clock has moved since it was made.
  std::chrono::nanoseconds Elapsed() const { return std::chrono::nanoseconds(elapsed_.load()); }

 private:
  mutable std::atomic<std::chrono::nanoseconds::rep> elapsed_{0};
};
