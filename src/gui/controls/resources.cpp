#include "gui/controls/resources.h"

#include "gui/controls/contrast.h"
#include "gui/controls/qt_shade.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <utility>

namespace {

// number -> path, from the names of the compiled-in pictures.
const QHash<int, QString>& PictureIndex() {
  static const QHash<int, QString> index = [] {
    QHash<int, QString> map;
    // Walked in the order stored, unsorted; filtered by hand: a name filter would compile a
    // pattern for this one listing.
    QDirIterator it(QStringLiteral(":/pictures"), QDir::Files);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString name = it.fileName();
      const qsizetype dash = name.indexOf(QLatin1Char('-'));
      if (dash <= 0 || !name.endsWith(QLatin1String(".svg"))) {
        continue;
      }
      bool ok = false;
      const int id = QStringView(name).left(dash).toInt(&ok);
      if (ok) {
        map.insert(id, path);
      }
    }
    return map;
  }();
  return index;
}

template <typename Source>
QImage Render(const Source& source, QSize size) {
  QSvgRenderer renderer(source);
  if (!renderer.isValid()) {
    return {};
  }
  if (!size.isValid()) {
    size = renderer.defaultSize();
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// Renders the picture for every size and mode asked for, so icons stay sharp when scaled.
class PictureEngine : public QIconEngine {
 public:
  // kept: renders are kept by this icon itself rather than in the program's pixmap cache.
  explicit PictureEngine(QString path, bool kept = false) : path_(std::move(path)), kept_(kept) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap pm = pixmap(rect.size() * ratio, mode, state);
    pm.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, pm);
  }
  // Rendered once per size and mode (icons are painted on the window's thread), then reused.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    if (kept_) {
      // width, height and mode (two bits) in one number
      const quint64 key = (quint64(quint32(size.width())) << 32) |
                          (quint64(quint32(size.height()) & 0x3FFFFFFFu) << 2) | quint64(mode & 3);
      const auto it = keptRenders_.constFind(key);
      if (it != keptRenders_.constEnd()) {
        return *it;
      }
      QPixmap pm = Rendered(size, mode);
      keptRenders_.insert(key, pm);
      return pm;
    }
    const QString key = QStringLiteral("hg-picture:%1:%2x%3:%4")
                            .arg(path_)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(static_cast<int>(mode));
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) {
      return pm;
    }
    pm = Rendered(size, mode);
    QPixmapCache::insert(key, pm);
    return pm;
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QIconEngine* clone() const override { return new PictureEngine(path_, kept_); }
  QString key() const override { return QStringLiteral("hg-picture"); }

 private:
  QPixmap Rendered(const QSize& size, QIcon::Mode mode) const {
    QPixmap pm = QPixmap::fromImage(Render(path_, size));
    if (mode == QIcon::Disabled && !pm.isNull()) {
      pm = Greyed(pm);
    }
    return pm;
  }

  // The platform's disabled look: grey shades at reduced strength.
  static QPixmap Greyed(const QPixmap& source) {
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const int grey = 128 + qGray(line[x]) / 3;
        line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 3 / 5);
      }
    }
    return QPixmap::fromImage(image);
  }

  QString path_;
  bool kept_;
  QHash<quint64, QPixmap> keptRenders_;
};

}  // namespace

QString ResourcePath(int id) {
  return PictureIndex().value(id);
}

QSize ResourceSize(int id) {
  const QString path = ResourcePath(id);
  if (path.isEmpty()) {
    return {};
  }
  // The size stands in the root element: read from there, not from a whole parsed picture.
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    QXmlStreamReader xml(&file);
    if (xml.readNextStartElement() && xml.name() == QLatin1String("svg")) {
      const QXmlStreamAttributes attributes = xml.attributes();
      bool wide = false;
      bool high = false;
      const int width = attributes.value(QLatin1String("width")).toInt(&wide);
      const int height = attributes.value(QLatin1String("height")).toInt(&high);
      if (wide && high && width > 0 && height > 0) {
        return QSize(width, height);
      }
    }
  }
  // Other ways of giving the size (units, a view box only) are left to the renderer.
  return QSvgRenderer(path).defaultSize();
}

QIcon ResourceIcon(int id) {
  const QString path = ResourcePath(id);
  if (path.isEmpty()) {
    return {};
  }
  return QIcon(new PictureEngine(path));
}

QIcon ResourceIconKept(int id) {
  const QString path = ResourcePath(id);
  if (path.isEmpty()) {
    return {};
  }
  return QIcon(new PictureEngine(path, true));
}

QPixmap ResourcePixmap(int id, QSize size, qreal ratio) {
  const QString path = ResourcePath(id);
  if (path.isEmpty()) {
    return {};
  }
  if (!size.isValid()) {
    size = ResourceSize(id);
  }
  ratio = std::max<qreal>(ratio, 1.0);
  QPixmap pixmap = QPixmap::fromImage(Render(path, (QSizeF(size) * ratio).toSize()));
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

QByteArray ResourceText(int id) {
  QFile file(ResourcePath(id));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

QByteArray HexOf(ColorRef color) {
  return ToQColor(color).name(QColor::HexRgb).toUpper().toLatin1();
}

ColorRef Blend(ColorRef from, ColorRef to, int percent) {
  auto channel = [percent](int a, int b) { return (a * (100 - percent) + b * percent + 50) / 100; };
  return Rgb(channel(RedOf(from), RedOf(to)), channel(GreenOf(from), GreenOf(to)),
             channel(BlueOf(from), BlueOf(to)));
}

}  // namespace

QByteArray BannerForPalette(const QByteArray& svg, const QPalette& palette) {
  const ColorRef window = FromQColor(palette.color(QPalette::Active, QPalette::Window));
  if (IsLightColor(window)) {
    return svg;
  }
  // The background's two ends, and the colours of the banners' light version they replace.
  const ColorRef top = window;
  const ColorRef bottom = Blend(window, Rgb(0x25, 0x63, 0xEB), 14);
  auto readable = [&](ColorRef color) {
    return HexOf(ReadableOn(color, top, bottom, kTextContrast));
  };
  struct Swap {
    const char* light;
    QByteArray dark;
  };
  // The name's two words and the tagline are filled by a group of outlines or by a text
  // element: either way the attribute closes its element's tag, which the shield's shapes' do not.
  const Swap swaps[] = {
      {R"(stop-color="#FFFFFF")", R"(stop-color=")" + HexOf(top) + '"'},
      {R"(stop-color="#E8F0FC")", R"(stop-color=")" + HexOf(bottom) + '"'},
      {R"(<g fill="#2563EB" fill-opacity="0.035">)",
       R"(<g fill="#93C5FD" fill-opacity="0.05">)"},  // stripes
      {R"(fill="#1E3A8A">)", R"(fill=")" + readable(Rgb(0xBF, 0xDB, 0xFE)) + "\">"},
      {R"(fill="#2563EB">)", R"(fill=")" + readable(Rgb(0x60, 0xA5, 0xFA)) + "\">"},
      {R"(fill="#475569">)", R"(fill=")" + readable(Rgb(0xCB, 0xD5, 0xE1)) + "\">"},
  };
  QByteArray dark = svg;
  for (const Swap& swap : swaps) {
    dark.replace(swap.light, swap.dark);
  }
  return dark;
}

QPixmap RenderedPixmap(const QByteArray& svg, QSize size, qreal ratio) {
  ratio = std::max<qreal>(ratio, 1.0);
  QPixmap pixmap = QPixmap::fromImage(Render(svg, (QSizeF(size) * ratio).toSize()));
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

QPixmap BannerPixmap(int id, QSize size, qreal ratio, const QPalette& palette) {
  if (!size.isValid()) {
    size = ResourceSize(id);
  }
  return RenderedPixmap(BannerForPalette(ResourceText(id), palette), size, ratio);
}
