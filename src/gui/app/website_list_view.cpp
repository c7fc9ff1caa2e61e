#include "gui/app/website_list_view.h"

#include <QCoreApplication>

#include "gui/app/website_table_model.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/resources.h"

namespace {

// The columns of the website table; their captions are the model's.
struct ColumnSpec {
  int width;
  int sortType;
  bool locked;
};

constexpr ColumnSpec kColumns[] = {
    {200, SortText, false},  // Website
    {330, SortText, false},  // Website Domains List
    {202, SortText, false},  // Current Status
    {0, SortNone, true},     // Pending
    {0, SortNone, true},     // Key
};

constexpr int kRowIcon = 247;
constexpr QSize kRowIconSize(24, 24);

}  // namespace

void SetUpWebsiteList(CEnhancedListCtrl& list, WebsiteTableModel& model) {
  list.setObjectName("websiteList");
  list.setSelectionBehavior(QAbstractItemView::SelectRows);
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.header()->setSectionsMovable(true);
  // The header's own font before its captions: the header measures them as they come.
  list.GetHeaderCtrl()->setFont(ListHeaderFont());
  list.SetModel(&model);

  for (int c = 0; c < 5; ++c) {
    list.SetColumnWidth(c, kColumns[c].width);
  }
  for (int c = 0; c < 5; ++c) {
    if (kColumns[c].locked) {
      list.LockColumn(c);
    }
  }
  list.EnableColorColumns();
  for (int c = 0; c < 5; ++c) {
    list.SetColumnSortType(c, kColumns[c].sortType);
  }
  list.SetSortArrow(0, true);

  list.GetHeaderCtrl()->Init(&list);
  list.hide();
  list.SetHeaderHeight(kWebsiteHeaderHeight);
  list.show();

  // Drawn for every row at every paint: an icon that keeps its renders itself.
  list.SetImageList({ResourceIconKept(kRowIcon)}, kRowIconSize);
  list.SetToolTipText(
      QCoreApplication::translate("WebsiteList", kWebsiteListToolTip).toStdString());
}
