// The two status texts of a website and how a text or a stored integer is read.
#pragma once

#include <string_view>

#include "catalogue/ascii.h"

inline constexpr const char* kStatusBlocked = "Blocked";
inline constexpr const char* kStatusNotBlocked = "Not Blocked";

// A text counts as blocked when it equals "Blocked" ignoring ASCII case; anything else is not.
inline bool IsBlockedText(std::string_view text) {
  return EqualsIgnoreAsciiCase(text, kStatusBlocked);
}

// In the settings store 1 is Blocked and every other value is Not Blocked.
inline const char* StatusText(int stored) {
  return stored == 1 ? kStatusBlocked : kStatusNotBlocked;
}
