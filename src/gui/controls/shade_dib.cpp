/*
 * Stores bitmaps as one block of header, colour table and rows, and computes the cubic shade with
 * random grain that fills dialog backgrounds. CShadeDib owns the block, and its size fields are
 * set only once allocation has succeeded, so a failed Create leaves an empty image. ShadePattern
 * stores no pixels: Build records colours, column terms and a generator state, from which
 * ForEachIndex recomputes any run of a row. Build must therefore come before Indices or Pixels,
 * and BuildShadedBackground combines both classes into a stored picture.
 */
#include "gui/controls/shade_dib.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "core/platform/random.h"

namespace {

// A function-local static is built on first use, so a source can be installed even during static
// initialisation.
ShadeColorSource& ColorSource() {
  static ShadeColorSource source;
  return source;
}

void PutLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
}

// The header in the platform's byte order, independent of the host's.
void WriteHeader(std::uint8_t* p, const BitmapInfoHeader& h) {
  // Fields go to fixed offsets one by one, so struct padding cannot shift them; the last ends at
  // byte 40, where the colour table begins.
  PutLe32(p + 0, h.size);
  PutLe32(p + 4, static_cast<std::uint32_t>(h.width));
  PutLe32(p + 8, static_cast<std::uint32_t>(h.height));
  PutLe16(p + 12, h.planes);
  PutLe16(p + 14, h.bitCount);
  PutLe32(p + 16, h.compression);
  PutLe32(p + 20, h.sizeImage);
  PutLe32(p + 24, static_cast<std::uint32_t>(h.xPelsPerMeter));
  PutLe32(p + 28, static_cast<std::uint32_t>(h.yPelsPerMeter));
  PutLe32(p + 32, h.clrUsed);
  PutLe32(p + 36, h.clrImportant);
}

// Rounds up to the next supported depth; everything above 8, including 16 and 32, becomes 24,
// which has no colour table.
int NormalisedBitCount(int bitsPerPixel) {
  if (bitsPerPixel <= 1) {
    return 1;
  }
  if (bitsPerPixel <= 4) {
    return 4;
  }
  if (bitsPerPixel <= 8) {
    return 8;
  }
  return 24;
}

int PaletteSizeFor(int bitCount) {
  switch (bitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

}  // namespace

ShadeColors SystemShadeColors() {
  if (ColorSource()) {
    return ColorSource()();
  }
  return {Rgb(160, 160, 160), Rgb(240, 240, 240), Rgb(255, 255, 255)};
}

void SetShadeColorSource(ShadeColorSource source) {
  ColorSource() = std::move(source);
}

void CShadeDib::Free() {
  block_.reset();
  blockSize_ = 0;
  header_ = BitmapInfoHeader{};
  stride_ = 0;
  paletteSize_ = 0;
}

std::uint8_t* CShadeDib::Create(int width, int height, int bitsPerPixel) {
  Free();
  if (width < 0 || height < 0) {
    return nullptr;
  }
  const int bitCount = NormalisedBitCount(bitsPerPixel);
  const int paletteSize = PaletteSizeFor(bitCount);
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 8 bits take 8 bytes, at 24 bits 16. The
  // 64-bit arithmetic lets the limits below be tested before anything is narrowed.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
  const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(height);
  if (stride > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
      imageSize > std::numeric_limits<std::uint32_t>::max()) {
    return nullptr;
  }
  // A zero width or height passes the checks and still yields a block with header and colour
  // table, so IsEmpty() is false for it.
  const std::size_t total =
      kBitmapInfoHeaderSize + 4 * static_cast<std::size_t>(paletteSize) + imageSize;
  block_.reset(new (std::nothrow) std::uint8_t[total]);
  if (!block_) {
    return nullptr;
  }
  blockSize_ = total;
  header_.width = width;
  header_.height = height;
  header_.planes = 1;
  header_.bitCount = static_cast<std::uint16_t>(bitCount);
  header_.sizeImage = static_cast<std::uint32_t>(imageSize);
  stride_ = static_cast<std::int32_t>(stride);
  paletteSize_ = static_cast<std::uint16_t>(paletteSize);
  WriteHeader(block_.get(), header_);
  return block_.get();
}

void CShadeDib::CloneFrom(const CShadeDib& other) {
  // Without this test, Create would free the very block that is about to be copied.
  if (&other == this) {
    return;
  }
  if (other.IsEmpty()) {
    Free();
    return;
  }
  if (Create(other.Width(), other.Height(), other.BitsPerPixel())) {
    // Equal size and depth give equal block sizes, so one copy carries header, colours and pixels.
    std::memcpy(block_.get(), other.block_.get(), blockSize_);
  }
}

void CShadeDib::BuildShadePalette() {
  BuildShadePalette(SystemShadeColors());
}

void CShadeDib::BuildShadePalette(const ShadeColors& colors) {
  if (IsEmpty()) {
    return;
  }
  auto channel = [](ColorRef c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  auto put = [this](int index, int red, int green, int blue) {
    if (index < paletteSize_) {
      SetPaletteEntry(index, Rgb(red, green, blue));
    }
  };
  const ColorRef s = colors.shadow;
  const ColorRef f = colors.face;
  const ColorRef h = colors.highlight;
  int ramp[3];
  for (int i = 0; i <= 128; ++i) {
    for (int k = 0; k < 3; ++k) {
      ramp[k] = (channel(s, 8 * k) * (128 - i) + channel(f, 8 * k) * i) / 128;
    }
    put(i, ramp[0], ramp[1], ramp[2]);
  }
  // Starts at entry 128 again, replacing the pure face colour there with one 1/128 of the way to
  // the highlight; i = 128 then lands exactly on entry 255.
  for (int i = 1; i <= 128; ++i) {
    for (int k = 0; k < 3; ++k) {
      ramp[k] = (channel(f, 8 * k) * (128 - i) + channel(h, 8 * k) * i) / 128;
    }
    put(127 + i, ramp[0], ramp[1], ramp[2]);
  }
}

// Works on the stored bytes, so the table must be filled first, and repeated calls add up. White
// under the program's tint becomes red 242, green 247, blue 253, as the division truncates.
void CShadeDib::BlendPalette(int red, int green, int blue, int percent) {
  std::uint8_t* entry = PaletteBytes();
  if (!entry) {
    return;
  }
  const int target[3] = {blue, green, red};  // stored order of an entry
  for (int i = 0; i < paletteSize_; ++i, entry += 4) {
    for (int k = 0; k < 3; ++k) {
      entry[k] =
          static_cast<std::uint8_t>((percent * target[k] + (100 - percent) * entry[k]) / 100);
    }
  }
}

std::uint8_t* CShadeDib::PaletteBytes() const {
  return block_ ? block_.get() + kBitmapInfoHeaderSize : nullptr;
}

ColorRef CShadeDib::PaletteEntry(int i) const {
  if (IsEmpty() || i < 0 || i >= paletteSize_) {
    return 0;
  }
  const std::uint8_t* e = PaletteBytes() + 4 * i;
  return Rgb(e[2], e[1], e[0]);
}

void CShadeDib::SetPaletteEntry(int i, ColorRef color) {
  if (IsEmpty() || i < 0 || i >= paletteSize_) {
    return;
  }
  std::uint8_t* e = PaletteBytes() + 4 * i;
  e[0] = static_cast<std::uint8_t>(BlueOf(color));
  e[1] = static_cast<std::uint8_t>(GreenOf(color));
  e[2] = static_cast<std::uint8_t>(RedOf(color));
  e[3] = 0;
}

std::uint8_t* CShadeDib::Row(int r) {
  return const_cast<std::uint8_t*>(std::as_const(*this).Row(r));
}

const std::uint8_t* CShadeDib::Row(int r) const {
  if (IsEmpty() || r < 0 || r >= header_.height) {
    return nullptr;
  }
  return block_.get() + kBitmapInfoHeaderSize + 4 * static_cast<std::size_t>(paletteSize_) +
         static_cast<std::size_t>(r) * static_cast<std::size_t>(stride_);
}

int ShadeNoise() {
  // Only the top 16 generator numbers, 32752 to 32767, reach +8; each other value covers 2047
  // numbers.
  return platform::Random() / 2047 - 8;
}

void ShadePattern::Build(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  columnTerm_.assign(static_cast<std::size_t>(width_), 0);
  // An empty pattern returns before the generator is touched, so it uses up no numbers.
  if (IsEmpty()) {
    return;
  }
  CShadeDib palette;  // one pixel: its colour table is the pattern's
  if (palette.Create(1, 1, 8)) {
    // The system colours are copied here; a later change of source shows only after another Build.
    palette.BuildShadePalette();
    palette.BlendPalette(kTintRed, kTintGreen, kTintBlue, kTintPercent);
  }
  for (int i = 0; i < 256; ++i) {
    const ColorRef c = palette.PaletteEntry(i);
    pixelColors_[i] = 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
                      (static_cast<std::uint32_t>(GreenOf(c)) << 8) |
                      static_cast<std::uint32_t>(BlueOf(c));
  }
  // The horizontal term depends on the column only: worked out once per column.
  for (int c = 0; c < width_; ++c) {
    // At width 100, column 0 gives u = 128 and term 128, column 50 gives 0, and column 99 gives
    // -125 and term -119. The 64-bit product keeps wide pictures from overflowing.
    const int u = static_cast<int>((std::int64_t{width_ - c} * 255) / width_) - 127;
    columnTerm_[static_cast<std::size_t>(c)] = u * u * u / 16384;
  }
  // The grain takes one number per pixel, bottom row first, left to right (as ShadeNoise()).
  platform::Rand15& generator = platform::ProgramGenerator();
  // The state must be read before Skip, since redrawing starts from the picture's first number.
  grainState_ = generator.State();
  generator.Skip(static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_));
}

namespace {

// The shade's colour-table index for every sum of a column term and a row term (each is a cube
// over 16384 of a number from -127 to 128, so the sum lies within -256 and 256), before the
// grain: worked out once instead of for every pixel.
constexpr int kTermOffset = 256;

// Clamping to 8 to 247 leaves room for the grain, so the final index stays within 0 to 255. Term 0
// gives 128; term 128 would give 248 and is held at 247.
constexpr std::array<std::uint8_t, 2 * kTermOffset + 1> ShadeIndexTable() {
  std::array<std::uint8_t, 2 * kTermOffset + 1> table{};
  for (int term = -kTermOffset; term <= kTermOffset; ++term) {
    table[static_cast<std::size_t>(term + kTermOffset)] =
        static_cast<std::uint8_t>(std::clamp((term * 120) / 128 + 128, 8, 247));
  }
  return table;
}

constexpr std::array<std::uint8_t, 2 * kTermOffset + 1> kShadeIndex = ShadeIndexTable();

}  // namespace

// Shared by Indices and Pixels so that both see the same grain. It works on a private generator
// copy and leaves the program's own untouched. The pattern must not be empty, because height_ is a
// divisor.
template <typename Put>
void ShadePattern::ForEachIndex(int rowFromBottom, int left, int count, Put put) const {
  const int v = static_cast<int>((std::int64_t{rowFromBottom} * 255) / height_) - 127;
  const int rowTerm = v * v * v / 16384;
  platform::Rand15 grain(grainState_);
  // One number belongs to each pixel, so a run can start anywhere: at width 100, row 2, column 30
  // skips 230 numbers.
  grain.Skip(static_cast<std::uint64_t>(rowFromBottom) * static_cast<std::uint64_t>(width_) +
             static_cast<std::uint64_t>(left));
  // Pointing at the entry for this row's term lets the column term, which may be negative, serve
  // directly as the index.
  const std::uint8_t* const shade = kShadeIndex.data() + kTermOffset + rowTerm;
  const int* const columns = columnTerm_.data() + left;
  for (int i = 0; i < count; ++i) {
    // The grain formula must match ShadeNoise().
    put(i, static_cast<std::uint8_t>(shade[columns[i]] + grain.Next() / 2047 - 8));
  }
}

void ShadePattern::Indices(int rowFromBottom, int left, int count, std::uint8_t* out) const {
  ForEachIndex(rowFromBottom, left, count, [out](int i, std::uint8_t index) { out[i] = index; });
}

void ShadePattern::Pixels(int rowFromTop, int left, int count, std::uint32_t* out) const {
  // Flips the row to bottom-up counting: at height 50, top row 0 is row 49.
  ForEachIndex(height_ - 1 - rowFromTop, left, count,
               [this, out](int i, std::uint8_t index) { out[i] = pixelColors_[index]; });
}

void BuildShadedBackground(CShadeDib& image, int width, int height) {
  // Returning here on failure leaves the program's generator where it was.
  if (!image.Create(width, height, 8)) {
    return;
  }
  ShadePattern pattern;
  pattern.Build(width, height);
  for (int i = 0; i < image.PaletteSize(); ++i) {
    image.SetPaletteEntry(i, pattern.Color(i));
  }
  for (int r = 0; r < height; ++r) {
    pattern.Indices(r, 0, width, image.Row(r));
  }
}
