/*
 * Answers time queries and sleeps with the standard library's clocks, through one stateless object
 * that SystemClock makes on its first call and every caller then shares.
 */
#include "core/platform/clock.h"

#include <thread>

namespace platform {

namespace {

class SystemTime : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() const override {
    return std::chrono::steady_clock::now();
  }
  std::chrono::system_clock::time_point WallNow() const override {
    return std::chrono::system_clock::now();
  }
  void SleepFor(std::chrono::nanoseconds duration) const override {
    std::this_thread::sleep_for(duration);
  }
};

}  // namespace

const Clock& SystemClock() {
  static const SystemTime clock;
  return clock;
}

}  // namespace platform
