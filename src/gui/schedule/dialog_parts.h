// What the Schedule and Block for a While windows share: the line that names their websites, the
// etched lines, the colour of a warning line and their OK and Cancel buttons.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "gui/controls/colorref.h"

class QLabel;
class QRect;
class QWidget;
class CxShadeButton;

namespace schedule_dialogs {

// The websites' names as one line: "News Portal, Video Site"; the whole list as its tooltip and
// cut off with "…" where the label is too narrow. The label is made bold.
void ShowWebsiteNames(QLabel& label, const std::vector<std::string>& websites);

// A sunken horizontal line across rect.
void EtchedLine(QWidget* parent, const QRect& rect);

// A label's text colour made readable on all of the shaded background, in a light palette or a
// dark one.
void SetReadableTextColor(QLabel& label, ColorRef color);
inline constexpr ColorRef kErrorTextColor = Rgb(0xC0, 0x00, 0x00);

// The OK and Cancel buttons as the program's other small windows have them, placed at rect; OK is
// the default button (Enter), Cancel also answers Escape.
CxShadeButton* OkButton(QWidget* dialog, const QRect& rect, const QString& toolTip);
CxShadeButton* CancelButton(QWidget* dialog, const QRect& rect, const QString& toolTip);

}  // namespace schedule_dialogs
