/*
 * Converts template units to pixels using the measured size of the dialog font, and applies the
 * common window settings. Window setup sets the font first, then measures it, then fixes the
 * window size, and hands the measure back for placing controls.
 */
#include "gui/platform/qt_dialog_units.h"

#include <QFontMetrics>
#include <QString>
#include <QWidget>
#include <algorithm>

namespace platform {

namespace {

// units * base / divisor, rounded half away from zero.
int Scale(int units, int base, int divisor) {
  const long long product = static_cast<long long>(units) * base;
  const long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

}  // namespace

QFont DialogTemplateFont() {
  QFont font(QStringLiteral("MS Shell Dlg"));
  font.setPointSize(8);
  return font;
}

DialogUnits::DialogUnits(const QFont& dialogFont) {
  const QFontMetrics metrics(dialogFont);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it: 338
  // pixels give 13, then 7.
  baseWidth_ = std::max(1, (letters / 26 + 1) / 2);
  baseHeight_ = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const {
  return Scale(units, baseWidth_, 4);
}

int DialogUnits::Y(int units) const {
  return Scale(units, baseHeight_, 8);
}

QSize DialogUnits::Size(int width, int height) const {
  return QSize(X(width), Y(height));
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  const int left = X(x);
  const int top = Y(y);
  // Width comes from the mapped edges, not from X(width): with a base width of 6, x 1 and width 1
  // map to 2 and 3, one pixel wide, although X(1) is 2.
  return QRect(left, top, X(x + width) - left, Y(y + height) - top);
}

void PrepareTemplateWindow(QWidget& window, const QString& caption) {
  window.setWindowTitle(caption);
  window.setFont(DialogTemplateFont());
  // Changing the flags hides a visible window, so this belongs before the first show.
  window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  window.setAttribute(Qt::WA_OpaquePaintEvent);
}

DialogUnits SetUpTemplateWindow(QWidget& window, const QString& caption, int width, int height) {
  PrepareTemplateWindow(window, caption);
  const DialogUnits units(window.font());
  window.setFixedSize(units.Size(width, height));
  return units;
}

}  // namespace platform
