// Time: a millisecond clock and sleeping.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary fixed point (wraps like a 32-bit tick count).
std::uint32_t TickCount();

void SleepMs(unsigned milliseconds);

}  // namespace platform
