// Colour values as the program stores them: 0x00BBGGRR, red in the low byte. They travel as
// decimal text in list cells, so the layout is part of the stored format.
#pragma once

#include <cstdint>

using ColorRef = std::uint32_t;

// "No colour": never a real colour value, since the high byte of a colour is always zero.
inline constexpr ColorRef kColorNone = 0xFFFFFFFFu;

constexpr ColorRef Rgb(int red, int green, int blue) {
  return static_cast<ColorRef>(red & 0xFF) | (static_cast<ColorRef>(green & 0xFF) << 8) |
         (static_cast<ColorRef>(blue & 0xFF) << 16);
}
constexpr int RedOf(ColorRef c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(ColorRef c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(ColorRef c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
