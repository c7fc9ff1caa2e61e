// The main window's website list: columns, header, font, row icon and tooltip.
#pragma once

#include <QtGlobal>

class CEnhancedListCtrl;
class WebsiteTableModel;

inline constexpr int kWebsiteListId = 1000;
inline constexpr int kWebsiteHeaderHeight = 30;
inline constexpr const char* kWebsiteListToolTip =
    QT_TRANSLATE_NOOP("WebsiteList", "Right click here for more options...");

// Sets the list up once to show the website table: full-row selection of several rows, movable
// columns, the five columns (two of them hidden and locked), the two colour columns, text sorting
// on the first three, the ascending arrow on the first, a 30-pixel header with its own font, and
// the row icon.
void SetUpWebsiteList(CEnhancedListCtrl& list, WebsiteTableModel& model);
