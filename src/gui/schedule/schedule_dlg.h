// The Schedule window: the weekly periods during which one or more websites are blocked, edited
// as a list of rows. Each row has its days (seven toggle buttons, in the order of the user's
// week), a start and an end time and a button that removes it; "Add period" adds a row, "Clear
// schedule" removes them all (no schedule). Below the rows a line says what the periods mean, and
// another names the first row that is not a period (no day, or the same start and end), while OK
// is disabled.
//
// An end of 00:00 is midnight at the end of the day ("09:00-24:00"; "00:00" to "00:00" is the
// whole day); an end before the start runs past midnight into the next day ("22:00-06:00").
//
// The window ends with QDialog::Accepted (OK, Enter) or QDialog::Rejected (Cancel, Escape, the
// close box); after Accepted Periods() is the new schedule.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/schedule/schedule.h"
#include "gui/controls/shaded_background.h"

class QLabel;
class QScrollArea;
class CxShadeButton;

namespace schedule_dialogs {
class PeriodRow;
}

inline constexpr const char* kScheduleCaption =
    QT_TRANSLATE_NOOP("ScheduleDialog", "Schedule - Hostgarde");

class ScheduleDialog : public QDialog {
  Q_OBJECT

 public:
  // websites: the names of the websites the schedule is for, as the list shows them. periods:
  // their schedule now, one row each (the first schedule::kMaxPeriods of them).
  ScheduleDialog(const std::vector<std::string>& websites,
                 const std::vector<schedule::WeeklyPeriod>& periods, QWidget* parent = nullptr);
  ~ScheduleDialog() override;

  // The rows as periods, top to bottom; empty for no schedule. A row that was loaded and not
  // changed gives back the period it was loaded from. Meant to be read after Accepted, when every
  // row is a period.
  std::vector<schedule::WeeklyPeriod> Periods() const;

  // ---- Commands, as the buttons invoke them ----

  // "Add period": a new row (Mon-Fri 09:00-17:00) at the end, its first day button focused.
  // Nothing once the rows reach schedule::kMaxPeriods.
  void AddPeriod();
  // A row's remove button.
  void RemovePeriod(int row);
  // "Clear schedule": no rows.
  void ClearSchedule();
  // OK (also Enter): ends with Accepted while every row is a period; nothing otherwise.
  void accept() override;

  // ---- For the owner and for checks ----

  int RowCount() const;
  // Every row is a period: OK is enabled.
  bool IsValid() const;
  // The line that says what the periods mean, whole, and the error line ("" when none).
  QString SummaryText() const;
  QString ErrorText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls(const std::vector<std::string>& websites);
  schedule_dialogs::PeriodRow* AppendRow(const schedule::WeeklyPeriod& period, bool loaded);
  // Places and numbers the rows, then updates the summary, the error line, the buttons and the
  // tab order.
  void RowsChanged();
  void UpdateState();
  void UpdateTabOrder();

  std::vector<schedule_dialogs::PeriodRow*> rows_;
  QLabel* heading_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* rowArea_ = nullptr;
  CxShadeButton* add_ = nullptr;
  CxShadeButton* clear_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* error_ = nullptr;
  CxShadeButton* ok_ = nullptr;
  CxShadeButton* cancel_ = nullptr;
  QString summaryText_;
  int rowHeight_ = 0;
  int rowWidth_ = 0;
  ShadedBackground background_;
};
