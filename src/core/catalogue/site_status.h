// The two status texts of a website and how a text or a stored integer is read.
#pragma once

#include <string_view>

#include "core/catalogue/ascii.h"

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

// The row kinds of the website table. A built-in row's Key cell holds its catalogue index: one
// or two decimal digits. Every other Key cell (a custom website's domain list) makes a custom
// row, however short the list is.
inline bool IsBuiltinKey(std::string_view key) {
  if (key.empty() || key.size() > 2) {
    return false;
  }
  for (char c : key) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// Row colours, 0x00BBGGRR.
inline constexpr long kColorBlack = 0;
inline constexpr long kColorRed = 255;
inline constexpr long kColorWhite = 0xFFFFFF;
inline constexpr long kColorCustomRowBack = 0xFAEFE7;  // red 231, green 239, blue 250

// The background of a settled row and the text colour of a settled status.
inline long RowBackColor(bool customRow) {
  return customRow ? kColorCustomRowBack : kColorWhite;
}
inline long StatusTextColor(bool blocked) {
  return blocked ? kColorRed : kColorBlack;
}
