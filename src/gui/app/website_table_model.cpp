/*
 * Feeds the website table to the list view and lays the plan over it. Cell texts and colours are
 * read from the table at each request, so no copy of them is kept here. ListedPlanOf reduces the
 * plan to what still holds, SetPlan stores it, and StatusText and PlanToolTip look it up by
 * website name while data() answers the view. Changes travel the other way: the table calls the
 * listener methods, which turn them into Qt's reset, layout and data signals.
 */
#include "gui/app/website_table_model.h"

#include <QColor>
#include <QCoreApplication>
#include <QStringList>

#include "core/schedule/schedule.h"

#include "gui/controls/cell_list_model.h"
#include "gui/controls/list_core.h"
#include "gui/controls/qt_shade.h"

namespace {

// Indexed by column number, so the order must follow the table's columns, with the two colour
// columns last. The macro only marks a text for translation; headerData does the translating.
constexpr const char* kCaptions[] = {QT_TRANSLATE_NOOP("WebsiteTableModel", "Website"),
                                     QT_TRANSLATE_NOOP("WebsiteTableModel", "Website Domains List"),
                                     QT_TRANSLATE_NOOP("WebsiteTableModel", "Current Status"),
                                     "",
                                     "",
                                     "Back Color Code",
                                     "Text Color Code"};
// The statuses as the list shows them; the table keeps them in English (reports, copies).
[[maybe_unused]] constexpr const char* kShownStatuses[] = {
    QT_TRANSLATE_NOOP("WebsiteTableModel", "Blocked"),
    QT_TRANSLATE_NOOP("WebsiteTableModel", "Not Blocked")};

QString FromBytes(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Translated(const char* text) {
  return QCoreApplication::translate("WebsiteTableModel", text);
}

}  // namespace

ListedPlan ListedPlanOf(const schedule::Plan& plan, std::time_t now, std::time_t lockNow) {
  ListedPlan listed;
  listed.now = now;
  for (const schedule::PlannedWebsite& w : plan.websites) {
    ListedPlan::Website website;
    website.periods = w.periods;
    // A block that ends exactly at lockNow is over: with lockNow 1000, an end of 1000 is left out
    // and 1001 is kept.
    if (w.blockedUntil && *w.blockedUntil > lockNow) {
      website.blockedUntil = w.blockedUntil;
    }
    website.lockedUntil = schedule::LockedUntil(w, lockNow);
    // A website with nothing left to show gets no entry, so PlannedAt returns nullptr for it and
    // its row stays plain.
    if (!website.periods.empty() || website.blockedUntil || website.lockedUntil) {
      listed.websites[w.name] = std::move(website);
    }
  }
  return listed;
}

WebsiteTableModel::WebsiteTableModel(WebsiteTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
  table_.SetListener(this);
}

WebsiteTableModel::~WebsiteTableModel() {
  // The table may outlive the model and must not call a listener that is gone.
  table_.SetListener(nullptr);
}

int WebsiteTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : table_.RowCount();
}

int WebsiteTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kTextColorColumn + 1;
}

QVariant WebsiteTableModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  const int column = index.column();
  // The row is checked against the table's present count, so an index kept from a longer table
  // gives an empty value instead of reading past the end.
  if (!index.isValid() || row >= table_.RowCount() || column > kTextColorColumn) {
    return {};
  }
  const std::optional<RowColors> colors = table_.Colors(row);
  switch (role) {
    case Qt::DisplayRole:
      if (column == kColumnStatus) {
        return StatusText(row);
      }
      if (column < kWebsiteColumnCount) {
        return FromBytes(table_.Cell(row, static_cast<WebsiteColumn>(column)));
      }
      // A row without colours leaves its two colour cells empty, and the brush roles below then
      // give the view no colour of their own.
      if (!colors) {
        return QString();
      }
      return FromBytes(FormatColorText(column == kBackColorColumn ? colors->back : colors->text));
    case Qt::TextAlignmentRole:
      return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
      return column < kWebsiteColumnCount ? PlanToolTip(row) : QVariant();
    case kRowImageRole:
      return column == 0 ? QVariant(0) : QVariant();
    case Qt::ForegroundRole:
      return colors ? QVariant(ToQColor(static_cast<ColorRef>(colors->text))) : QVariant();
    case Qt::BackgroundRole:
      return colors ? QVariant(ToQColor(static_cast<ColorRef>(colors->back))) : QVariant();
    default:
      return {};
  }
}

QVariant WebsiteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section > kTextColorColumn) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    // Only non-empty captions up to Current Status go through the translator; the colour captions
    // stay as written.
    return *kCaptions[section] != '\0' && section <= kColumnStatus
               ? QCoreApplication::translate("WebsiteTableModel", kCaptions[section])
               : QString::fromUtf8(kCaptions[section]);
  }
  if (role == Qt::TextAlignmentRole) {
    return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return {};
}

const ListedPlan::Website* WebsiteTableModel::PlannedAt(int row) const {
  const auto it = plan_.websites.find(table_.Name(row));
  return it == plan_.websites.end() ? nullptr : &it->second;
}

QString WebsiteTableModel::StatusText(int row) const {
  const std::string status = table_.Cell(row, kColumnStatus);
  const ListedPlan::Website* planned = PlannedAt(row);
  // A row that a command has marked shows what it asked for until it has run.
  if (planned == nullptr || !table_.Cell(row, kColumnPending).empty()) {
    return Translated(status.c_str());
  }
  // The end time and the lock mark need a row that is blocked now; the schedule mark does not. A
  // blocked row with all three can read "Blocked until 17:00 (locked, scheduled)", an unblocked
  // one with a schedule "Not Blocked (scheduled)".
  const bool blocked = table_.IsBlocked(row);
  QString text = blocked && planned->blockedUntil
                     ? Translated(kBlockedUntilText)
                           .arg(QString::fromStdString(
                               schedule::LocalTimeText(*planned->blockedUntil, plan_.now)))
                     : Translated(status.c_str());
  QStringList marks;
  if (blocked && planned->lockedUntil) {
    marks << Translated(kLockedMark);
  }
  if (!planned->periods.empty()) {
    marks << Translated(kScheduledMark);
  }
  if (!marks.isEmpty()) {
    text += QStringLiteral(" (%1)").arg(marks.join(QStringLiteral(", ")));
  }
  return text;
}

QString WebsiteTableModel::PlanToolTip(int row) const {
  const ListedPlan::Website* planned = PlannedAt(row);
  if (planned == nullptr) {
    return {};
  }
  QStringList lines;
  if (!planned->periods.empty()) {
    lines << Translated(kScheduleTipText)
                 .arg(QString::fromStdString(schedule::PeriodsText(planned->periods)));
  }
  // One end is told at most: while a lock holds, its line takes the place of the timed block's.
  if (planned->lockedUntil) {
    lines << Translated(kLockedUntilTipText)
                 .arg(QString::fromStdString(
                     schedule::LocalTimeText(*planned->lockedUntil, plan_.now)));
  } else if (planned->blockedUntil) {
    lines << Translated(kBlockedUntilTipText)
                 .arg(QString::fromStdString(
                     schedule::LocalTimeText(*planned->blockedUntil, plan_.now)));
  }
  return lines.join('\n');
}

void WebsiteTableModel::SetPlan(ListedPlan plan) {
  plan_ = std::move(plan);
  // An empty table has no last row to name in the signal.
  if (table_.RowCount() > 0) {
    emit dataChanged(index(0, 0), index(table_.RowCount() - 1, kColumnStatus),
                     {Qt::DisplayRole, Qt::ToolTipRole});
  }
}

void WebsiteTableModel::sort(int column, Qt::SortOrder order) {
  if (column >= 0 && column < kWebsiteColumnCount) {
    table_.SortRows(static_cast<WebsiteColumn>(column), order == Qt::AscendingOrder);
  }
}

// Opens a reset that RowsReplaced must close; in between, the view must not rely on its old
// indexes.
void WebsiteTableModel::RowsAboutToBeReplaced() {
  beginResetModel();
}

void WebsiteTableModel::RowsReplaced() {
  endResetModel();
}

void WebsiteTableModel::RowsAboutToBeReordered() {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

// newRowOf is read by old row and gives the new one: {2, 0, 1} moves old row 0 to row 2. Moving
// the persistent indexes along keeps the view's selection and current row on the same websites.
void WebsiteTableModel::RowsReordered(const std::vector<int>& newRowOf) {
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  for (const QModelIndex& old : from) {
    to.append(index(newRowOf[static_cast<size_t>(old.row())], old.column()));
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Both ends are included. No roles are named, so the view takes text, colours and tooltips as
// changed, across the colour columns too.
void WebsiteTableModel::RowsChanged(int first, int last) {
  emit dataChanged(index(first, 0), index(last, kTextColorColumn));
}
