// The program's pictures, asked for by resource number. Each is an SVG compiled into the program
// as ":/pictures/<number>-<what it shows>.svg"; its own size is the SVG's width and height.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>

// The resource path of a picture, or an empty text when the program has no picture of that number.
QString ResourcePath(int id);

// The picture's own size, or an invalid size for an unknown number.
QSize ResourceSize(int id);

// The picture as an icon (rendered sharp at every size asked for), or a null icon.
QIcon ResourceIcon(int id);

// The same icon for a picture drawn many times in every paint (a list's rows): it keeps each size
// it was drawn at itself, found again without building a key text, and renders a size only
// when it is first drawn at it.
QIcon ResourceIconKept(int id);

// The picture rendered at size (its own size when size is invalid), or a null pixmap. With a
// device pixel ratio above 1 it is rendered with that many more pixels and says so, so that it
// stays sharp on a scaled screen.
QPixmap ResourcePixmap(int id, QSize size = QSize(), qreal ratio = 1.0);

// The text of a picture, or an empty text for an unknown number.
QByteArray ResourceText(int id);

// A banner's picture for a palette: as it is in a light one; in a dark one its light background
// becomes the window's colour, shading to a touch of blue, and the name, the tagline and the
// stripes turn light enough to read on it (kTextContrast). Another picture comes back as it is.
QByteArray BannerForPalette(const QByteArray& svg, const QPalette& palette);

// The picture text rendered at size, as ResourcePixmap renders a picture.
QPixmap RenderedPixmap(const QByteArray& svg, QSize size, qreal ratio = 1.0);

// A banner rendered at size for the palette (BannerForPalette).
QPixmap BannerPixmap(int id, QSize size, qreal ratio, const QPalette& palette);
