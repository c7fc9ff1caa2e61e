// CShadeDib: a device-independent bitmap held with its colour table in one block, the image
// behind every shaded surface of the program (button faces, focus lines, dialog backgrounds).
//
// Block layout, contiguous and little-endian:
//   offset 0                      the 40-byte bitmap information header
//   offset 40                     colour table, 4 bytes per entry: blue, green, red, 0
//   offset 40 + 4 x palette size  pixel rows, bottom row first, each `stride` bytes long
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui/controls/colorref.h"

// The platform's bitmap information header, field for field.
struct BitmapInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive: rows stored bottom-up
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;  // 0: uncompressed RGB
  std::uint32_t sizeImage = 0;    // stride x height
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};

inline constexpr std::size_t kBitmapInfoHeaderSize = 40;

// The three system colours of the shade ramp: button shadow, button face, button highlight.
struct ShadeColors {
  ColorRef shadow;
  ColorRef face;
  ColorRef highlight;
};

// The current system colours. The window layer installs a source that reads the desktop's
// palette; without one the classic grey ramp is answered.
ShadeColors SystemShadeColors();
using ShadeColorSource = std::function<ShadeColors()>;
void SetShadeColorSource(ShadeColorSource source);

class CShadeDib {
 public:
  CShadeDib() = default;
  ~CShadeDib() = default;
  CShadeDib(const CShadeDib&) = delete;
  CShadeDib& operator=(const CShadeDib&) = delete;

  // Frees the old block and allocates a new one with the header filled in; colour table and
  // pixels are left unset. Bits per pixel are normalised to 1, 4, 8 or 24. Returns the block,
  // or null (and an empty bitmap) when the size is negative or cannot be allocated.
  std::uint8_t* Create(int width, int height, int bitsPerPixel);

  // Creates an image of the other's size and depth and copies its whole block.
  void CloneFrom(const CShadeDib& other);

  // Fills the colour table with the ramp shadow (entry 0) - face (128) - highlight (255).
  void BuildShadePalette();
  void BuildShadePalette(const ShadeColors& colors);

  // Moves every colour-table entry toward the colour by percent (0 to 100).
  void BlendPalette(int red, int green, int blue, int percent);

  bool IsEmpty() const { return !block_; }
  const BitmapInfoHeader& Header() const { return header_; }
  int Width() const { return header_.width; }
  int Height() const { return header_.height; }
  int BitsPerPixel() const { return header_.bitCount; }
  int Stride() const { return stride_; }
  int PaletteSize() const { return paletteSize_; }

  // The whole block and its size in bytes (0 when empty).
  const std::uint8_t* Block() const { return block_.get(); }
  std::size_t BlockSize() const { return blockSize_; }

  // Colour-table entry i as a colour value, or 0 outside the table.
  ColorRef PaletteEntry(int i) const;
  void SetPaletteEntry(int i, ColorRef color);

  // Row r of the pixels, counted from the bottom (0-based); null when empty or out of range.
  std::uint8_t* Row(int r);
  const std::uint8_t* Row(int r) const;

 private:
  void Free();
  std::uint8_t* PaletteBytes() const;

  std::unique_ptr<std::uint8_t[]> block_;
  std::size_t blockSize_ = 0;
  BitmapInfoHeader header_;
  std::int32_t stride_ = 0;
  std::uint16_t paletteSize_ = 0;
};

// The program's tint of shaded surfaces: red 8, green 113, blue 230 at 5 percent.
inline constexpr int kTintRed = 8;
inline constexpr int kTintGreen = 113;
inline constexpr int kTintBlue = 230;
inline constexpr int kTintPercent = 5;

// The grain of every shading pattern: the next number of the program's generator (0 to 32767)
// divided by 2047, minus 8: a value from -8 to +8.
int ShadeNoise();

// The dialog background picture for a client area of width x height: light toward the top-left
// corner, dark toward the bottom-right, with grain from the program's generator. It is kept as
// a pattern, not as pixels: its colours and the generator state its grain starts from, so that
// any part of it can be drawn again, the same to the pixel, without a window-sized picture.
class ShadePattern {
 public:
  // A new pattern (a new grain) for width x height. Moves the program's generator past every
  // number the picture's grain takes, as if the whole picture had been drawn now.
  void Build(int width, int height);
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The colour-table index of columns [left, left + count) of a row counted from the bottom, as
  // the bottom-up picture stores it. The range must lie inside the picture.
  void Indices(int rowFromBottom, int left, int count, std::uint8_t* out) const;
  // The pixels of columns [left, left + count) of a row counted from the top, as 0xFFRRGGBB.
  void Pixels(int rowFromTop, int left, int count, std::uint32_t* out) const;
  // Entry index of the pattern's colour table.
  ColorRef Color(int index) const {
    const std::uint32_t pixel = pixelColors_[index & 0xFF];
    return Rgb(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
               static_cast<int>(pixel & 0xFF));
  }

 private:
  template <typename Put>
  void ForEachIndex(int rowFromBottom, int left, int count, Put put) const;

  int width_ = 0;
  int height_ = 0;
  std::uint32_t grainState_ = 0;         // the generator's state before the first pixel's number
  std::vector<int> columnTerm_;          // the horizontal part of the shade, per column
  std::uint32_t pixelColors_[256] = {};  // the colour table as 0xFFRRGGBB
};

// Fills image with a new dialog background picture (see ShadePattern) for a client area of
// width x height, with a new grain at every call.
void BuildShadedBackground(CShadeDib& image, int width, int height);
