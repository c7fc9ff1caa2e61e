#include "gui/controls/qt_shade.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRawFont>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "gui/controls/contrast.h"

QImage ShadeDibToImage(const CShadeDib& dib) {
  if (dib.IsEmpty() || dib.Width() <= 0 || dib.Height() <= 0) {
    return {};
  }
  const int w = dib.Width();
  const int h = dib.Height();
  const int bits = dib.BitsPerPixel();
  if (bits == 24) {
    QImage image(w, h, QImage::Format_BGR888);
    for (int y = 0; y < h; ++y) {
      std::memcpy(image.scanLine(y), dib.Row(h - 1 - y), static_cast<std::size_t>(w) * 3);
    }
    return image;  // both store blue, green, red
  }
  QImage image(w, h, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < dib.PaletteSize(); ++i) {
    const ColorRef c = dib.PaletteEntry(i);
    table.append(qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
  }
  image.setColorTable(table);
  const int perByte = 8 / bits;  // pixels in one byte: 8, 2 or 1
  const int mask = (1 << bits) - 1;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = dib.Row(h - 1 - y);  // the first stored row is the bottom one
    std::uint8_t* dst = image.scanLine(y);
    if (bits == 8) {
      std::memcpy(dst, src, static_cast<std::size_t>(w));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const int shift = 8 - bits * (x % perByte + 1);  // leftmost pixel in the high bits
      dst[x] = static_cast<std::uint8_t>((src[x / perByte] >> shift) & mask);
    }
  }
  return image;
}

int DrawAt(QPainter* painter, const CShadeDib& dib, int x, int y) {
  if (!painter || dib.IsEmpty()) {
    return 0;
  }
  if (dib.BitsPerPixel() == 8 && dib.Width() > 0 && dib.Height() > 0) {
    // The common case (every shaded surface): looked up straight into 32-bit pixels, which the
    // painter copies without converting, a band of rows at a time through one small buffer, so
    // that a window-sized picture needs no window-sized second copy.
    const int w = dib.Width();
    const int h = dib.Height();
    QRgb table[256];
    for (int i = 0; i < 256; ++i) {
      const ColorRef c = i < dib.PaletteSize() ? dib.PaletteEntry(i) : 0;
      table[i] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
    constexpr int kBandRows = 32;
    QImage band(w, std::min(kBandRows, h), QImage::Format_RGB32);
    for (int top = 0; top < h; top += kBandRows) {
      const int rows = std::min(kBandRows, h - top);
      for (int r = 0; r < rows; ++r) {
        // The first stored row is the bottom one.
        const std::uint8_t* src = dib.Row(h - 1 - (top + r));
        auto* dst = reinterpret_cast<QRgb*>(band.scanLine(r));
        for (int col = 0; col < w; ++col) {
          dst[col] = table[src[col]];
        }
      }
      painter->drawImage(QPoint(x, y + top), band, QRect(0, 0, w, rows));
    }
    return 1;
  }
  const QImage image = ShadeDibToImage(dib);
  if (!image.isNull()) {
    painter->drawImage(x, y, image);
  }
  return 1;
}

void DrawPattern(QPainter* painter, const ShadePattern& pattern, const QRect& area) {
  const QRect part = area & QRect(0, 0, pattern.Width(), pattern.Height());
  if (painter == nullptr || part.isEmpty()) {
    return;
  }
  constexpr int kBandRows = 32;
  QImage band(part.width(), std::min(kBandRows, part.height()), QImage::Format_RGB32);
  for (int top = part.top(); top <= part.bottom(); top += kBandRows) {
    const int rows = std::min(kBandRows, part.bottom() + 1 - top);
    for (int r = 0; r < rows; ++r) {
      pattern.Pixels(top + r, part.left(), part.width(),
                     reinterpret_cast<std::uint32_t*>(band.scanLine(r)));
    }
    painter->drawImage(QPoint(part.left(), top), band, QRect(0, 0, part.width(), rows));
  }
}

ShadeColors ReadableShadeColors(const QPalette& palette) {
  // The texts drawn on the shades: the window's and the buttons' (the same in most themes).
  const ColorRef texts[] = {FromQColor(palette.color(QPalette::Active, QPalette::WindowText)),
                            FromQColor(palette.color(QPalette::Active, QPalette::ButtonText))};
  // A shade that a text would not read on moves away from it (darker under a light text, lighter
  // under a dark one) until it does; the face and the other end stay as they are.
  auto keepReadable = [&](ColorRef shade) {
    for (int round = 0; round < 2; ++round) {
      for (ColorRef text : texts) {
        shade = WithContrast(shade, text, kTextContrast);
      }
    }
    return shade;
  };
  return ShadeColors{keepReadable(FromQColor(palette.color(QPalette::Active, QPalette::Dark))),
                     FromQColor(palette.color(QPalette::Active, QPalette::Button)),
                     keepReadable(FromQColor(palette.color(QPalette::Active, QPalette::Light)))};
}

void InstallQtShadeColors() {
  SetShadeColorSource([] { return ReadableShadeColors(QGuiApplication::palette()); });
}

QColor ToQColor(ColorRef color) {
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

ColorRef FromQColor(const QColor& color) {
  return Rgb(color.red(), color.green(), color.blue());
}

namespace {

// The cell height of a font's face at another pixel size: the rounded ascent plus the rounded
// descent, as QFontMetrics gives them. The face is sized again in place; only a font's own size
// makes a full font of the desktop's configuration.
int CellHeightAt(QRawFont& face, int pixels) {
  face.setPixelSize(pixels);
  return qRound(face.ascent()) + qRound(face.descent());
}

int SearchSizeForCell(const QFont& font, int height) {
  // The search starts where the cell of a common sans face (about seven sixths of the character
  // size) would fit, so that the start is usually the answer.
  const int start = std::clamp(height * 6 / 7, 1, height);
  QFont probe(font);
  probe.setPixelSize(start);
  QRawFont face = QRawFont::fromFont(probe);
  if (!face.isValid()) {
    int pixels = height;
    probe.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(probe).height() > height) {
      probe.setPixelSize(--pixels);
    }
    return pixels;
  }
  int pixels = start;
  if (CellHeightAt(face, pixels) <= height) {
    while (pixels < height && CellHeightAt(face, pixels + 1) <= height) {
      ++pixels;
    }
  } else {
    while (pixels > 1 && CellHeightAt(face, pixels) > height) {
      --pixels;
    }
  }
  return pixels;
}

}  // namespace

int LargestSizeForCell(const QFont& font, int height) {
  if (height <= 1) {
    return 1;
  }
  // Every button of a window asks for the same fonts: each answer is kept.
  static std::mutex mutex;
  static std::map<std::pair<QString, int>, int> answers;
  const std::pair<QString, int> question(font.key(), height);
  {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = answers.find(question);
    if (it != answers.end()) {
      return it->second;
    }
  }
  const int pixels = SearchSizeForCell(font, height);
  const std::lock_guard<std::mutex> lock(mutex);
  answers.emplace(question, pixels);
  return pixels;
}

QFont MakeLogFont(const std::string& face, int height, int weight, bool italic, bool underline) {
  QFont font(QString::fromStdString(face));
  font.setWeight(static_cast<QFont::Weight>(weight <= 0 ? 400 : std::min(weight, 1000)));
  font.setItalic(italic);
  font.setUnderline(underline);
  if (height < 0) {
    font.setPixelSize(-height);
  } else if (height > 0) {
    font.setPixelSize(LargestSizeForCell(font, height));
  }
  return font;
}
