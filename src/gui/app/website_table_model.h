// The website table as the main window's list shows it: the table's five columns and the row's
// two colours as decimal text (both colour columns stay shut), the row's colours as values for
// painting, the row icon in column 0. A header click sorts the table itself.
//
// The plan's schedules, timed blocks and locks decorate what the list shows, never the table's
// cells: the Current Status of a website blocked until a time reads "Blocked until 17:00", a lock
// and a schedule add their marks, and each row of a planned website has a tooltip that tells its
// schedule and the end of its block or lock. Sorting, copies and reports keep the table's own
// "Blocked".
#pragma once

#include <QAbstractTableModel>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/schedule/plan.h"
#include "core/table/website_table.h"

// The plan as the list shows it: what it holds of each website, by name.
struct ListedPlan {
  struct Website {
    std::vector<schedule::WeeklyPeriod> periods;
    std::optional<std::time_t> blockedUntil;  // a timed block that has not ended
    std::optional<std::time_t> lockedUntil;   // a lock that holds
  };
  std::map<std::string, Website> websites;
  // The time the ends are written beside ("17:00" today, a date on another day).
  std::time_t now = 0;
};
// What the list shows of plan at the wall clock's now; lockNow is the instant by which its locks
// and timed blocks are measured (BlockingService::LockNow).
ListedPlan ListedPlanOf(const schedule::Plan& plan, std::time_t now, std::time_t lockNow);

// The marks beside a website's status in the list, in the user's language.
inline constexpr const char* kBlockedUntilText =
    QT_TRANSLATE_NOOP("WebsiteTableModel", "Blocked until %1");
inline constexpr const char* kLockedMark = QT_TRANSLATE_NOOP("WebsiteTableModel", "locked");
inline constexpr const char* kScheduledMark = QT_TRANSLATE_NOOP("WebsiteTableModel", "scheduled");
// The lines of a planned website's tooltip.
inline constexpr const char* kScheduleTipText =
    QT_TRANSLATE_NOOP("WebsiteTableModel", "Schedule: %1");
inline constexpr const char* kBlockedUntilTipText =
    QT_TRANSLATE_NOOP("WebsiteTableModel", "Blocked until %1, then unblocked by itself");
inline constexpr const char* kLockedUntilTipText = QT_TRANSLATE_NOOP(
    "WebsiteTableModel", "Locked until %1: no one can unblock it in Hostgarde before then");

class WebsiteTableModel : public QAbstractTableModel, private WebsiteTable::Listener {
  Q_OBJECT

 public:
  // Shows table for as long as the model lives; the table tells it of every change.
  explicit WebsiteTableModel(WebsiteTable& table, QObject* parent = nullptr);
  ~WebsiteTableModel() override;

  static constexpr int kBackColorColumn = kWebsiteColumnCount;
  static constexpr int kTextColorColumn = kWebsiteColumnCount + 1;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Sorts the table's rows by a column's text (Website, Website Domains List or Current Status),
  // ignoring case; the selected rows stay selected.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Shows the plan beside the table's statuses from now on.
  void SetPlan(ListedPlan plan);
  const ListedPlan& Plan() const { return plan_; }

 private:
  // The plan's entry for the website of a row, or nullptr.
  const ListedPlan::Website* PlannedAt(int row) const;
  QString StatusText(int row) const;
  QString PlanToolTip(int row) const;

  void RowsAboutToBeReplaced() override;
  void RowsReplaced() override;
  void RowsAboutToBeReordered() override;
  void RowsReordered(const std::vector<int>& newRowOf) override;
  void RowsChanged(int first, int last) override;

  WebsiteTable& table_;
  ListedPlan plan_;
};
