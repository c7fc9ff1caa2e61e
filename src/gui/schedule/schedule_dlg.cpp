/*
 * Edits a weekly schedule as a column of row widgets in a scroll area; the widgets hold the data,
 * and periods are read back from them on demand. A row reports edits and its removal through two
 * callbacks that the dialog sets. Adding, removing and clearing change the row list and then call
 * RowsChanged(), which places and numbers the rows and goes on to UpdateState() for the summary,
 * error line and OK button; an edit within a row goes straight to UpdateState(). The enabled state
 * of OK is the record of validity that accept() relies on.
 */
#include "gui/schedule/schedule_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "gui/controls/resources.h"
#include "gui/controls/shade_button.h"
#include "gui/platform/qt_dialog_units.h"
#include "gui/schedule/dialog_parts.h"

namespace {

using schedule::WeeklyPeriod;

// The window in dialog units.
constexpr int kWidth = 340;
constexpr int kHeight = 290;  // the rows' area decides
constexpr int kMargin = 7;
constexpr int kBannerBitmap = 166;
constexpr int kVisibleRows = 6;

// A row, in dialog units from its top-left corner.
constexpr int kRowHeight = 18;
constexpr int kControlTop = 2;
constexpr int kControlHeight = 14;
constexpr int kNumberLeft = 2;
constexpr int kNumberWidth = 12;
constexpr int kDaysLeft = 15;
constexpr int kDayWidth = 22;
// The day buttons end at 15 + 7 * 22 = 169, so this is 175. Each later position builds on the one
// before, which makes a row 328 wide.
constexpr int kStartLeft = kDaysLeft + 7 * kDayWidth + 6;
constexpr int kTimeWidth = 40;
constexpr int kDashWidth = 8;
constexpr int kEndLeft = kStartLeft + kTimeWidth + kDashWidth;
constexpr int kNextDayLeft = kEndLeft + kTimeWidth + 3;
constexpr int kNextDayWidth = 44;
constexpr int kRemoveLeft = kNextDayLeft + kNextDayWidth + 2;
constexpr int kRemoveWidth = 14;
constexpr int kRowWidth = kRemoveLeft + kRemoveWidth + 2;

constexpr int kRemoveIcon = 173;
constexpr int kAddIcon = 205;
constexpr int kAddDisabledIcon = 246;
constexpr int kAddHoverIcon = 206;

// The day buttons: a chosen day in the palette's selection colours, so that it stands out from
// the others in a light theme or a dark one; the focus as a frame in the text colour.
constexpr const char* kDayStyle =
    "QToolButton { border: 1px solid palette(mid); border-radius: 3px; background: palette(base);"
    " color: palette(text); }"
    "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text);"
    " border-color: palette(highlight); }"
    "QToolButton:focus { border: 2px solid palette(text); }";

// A new row: working days, nine to five.
constexpr WeeklyPeriod kNewPeriod{0x1F, 9 * 60, 17 * 60};

int Minutes(const QTime& time) {
  return time.hour() * 60 + time.minute();
}

QTime TimeOf(int minutes) {
  // An end of 24:00 is 1440, which QTime cannot hold; the remainder makes it 0, shown as 00:00.
  // Period() turns it back into 1440.
  minutes %= schedule::kMinutesPerDay;
  return QTime(minutes / 60, minutes % 60);
}

// The periods as PeriodsText writes them ("Mon-Fri 09:00-17:00; Sat,Sun 22:00-06:00"), the days
// named as the user's language abbreviates them.
QString LocalPeriodsText(const std::vector<WeeklyPeriod>& periods) {
  // Monday first, so that index d matches both bit d of WeeklyPeriod::days and Qt's day number d +
  // 1.
  static const QString kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const QString text = QString::fromStdString(schedule::PeriodsText(periods));
  const QLocale locale;
  QString local;
  qsizetype done = 0;
  // Runs of letters are replaced and what lies between them is copied as it stands. In "Mon-Fri
  // 09:00-17:00" the matches are "Mon" and "Fri"; the "-" is copied before the second, and the
  // times by the return after the loop.
  QRegularExpressionMatchIterator words = QRegularExpression("[A-Za-z]+").globalMatch(text);
  while (words.hasNext()) {
    const QRegularExpressionMatch word = words.next();
    local += text.mid(done, word.capturedStart() - done);
    QString name = word.captured();
    if (name == QLatin1String("daily")) {
      name = ScheduleDialog::tr("daily");
    }
    for (int d = 0; d < 7; ++d) {
      if (name == kDays[d]) {
        name = locale.standaloneDayName(d + 1, QLocale::ShortFormat);
      }
    }
    local += name;
    done = word.capturedEnd();
  }
  return local + text.mid(done);
}

}  // namespace

namespace schedule_dialogs {

// One period: its number, the seven days, the start, the end, whether it runs into the next day
// and the button that removes it.
class PeriodRow : public QWidget {
 public:
  enum class Problem { kNone, kNoDay, kSameTimes };

  PeriodRow(const platform::DialogUnits& du, QWidget* parent) : QWidget(parent) {
    number_ = new QLabel(this);
    number_->setObjectName("periodNumber");
    number_->setGeometry(du.Rect(kNumberLeft, kControlTop, kNumberWidth, kControlHeight));
    number_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The days in the order of the user's week; each button stands for its weekday.
    const QLocale locale;
    // Qt counts Monday as 1, here it is 0. Where the week starts on Sunday, first is 7 - 1 = 6 and
    // the buttons run 6, 0, 1 up to 5.
    const int first = static_cast<int>(locale.firstDayOfWeek()) - 1;  // 0 Monday
    for (int i = 0; i < 7; ++i) {
      const int weekday = (first + i) % 7;
      const auto qtDay = static_cast<Qt::DayOfWeek>(weekday + 1);
      auto* day = new QToolButton(this);
      day->setObjectName(QStringLiteral("day%1").arg(weekday));
      day->setCheckable(true);
      day->setFocusPolicy(Qt::StrongFocus);
      day->setText(locale.standaloneDayName(qtDay, QLocale::ShortFormat));
      day->setAccessibleName(locale.standaloneDayName(qtDay, QLocale::LongFormat));
      day->setToolTip(day->accessibleName());
      day->setStyleSheet(kDayStyle);
      day->setGeometry(du.Rect(kDaysLeft + i * kDayWidth, kControlTop, kDayWidth, kControlHeight));
      connect(day, &QToolButton::toggled, this, [this] { Changed(); });
      // Stored by weekday, not by place in the row, so that Period() and SetPeriod() need not know
      // the locale.
      days_[weekday] = day;
    }

    start_ = TimeEdit(du, "startEdit", kStartLeft);
    auto* dash = new QLabel(QStringLiteral("–"), this);
    dash->setAlignment(Qt::AlignCenter);
    dash->setGeometry(du.Rect(kStartLeft + kTimeWidth, kControlTop, kDashWidth, kControlHeight));
    end_ = TimeEdit(du, "endEdit", kEndLeft);

    nextDay_ = new QLabel(ScheduleDialog::tr("(next day)"), this);
    nextDay_->setObjectName("nextDayLabel");
    nextDay_->setGeometry(du.Rect(kNextDayLeft, kControlTop, kNextDayWidth, kControlHeight));
    nextDay_->hide();

    remove_ = new QToolButton(this);
    remove_->setObjectName("removeButton");
    remove_->setIcon(ResourceIcon(kRemoveIcon));
    remove_->setAutoRaise(true);
    remove_->setFocusPolicy(Qt::StrongFocus);
    remove_->setToolTip(ScheduleDialog::tr("Remove this period"));
    remove_->setGeometry(du.Rect(kRemoveLeft, kControlTop, kRemoveWidth, kControlHeight));
    connect(remove_, &QToolButton::clicked, this, [this] {
      if (onRemove) {
        // Passes the row itself, not its number, because numbers shift as other rows go. The row
        // must outlive this call, as its button is still sending the signal.
        onRemove(this);
      }
    });
  }

  std::function<void()> onChange;
  std::function<void(PeriodRow*)> onRemove;

  // Fills the controls in silence and then reports once; their signals would otherwise run
  // Changed() with a half-set period.
  void SetPeriod(const WeeklyPeriod& period, bool loaded) {
    settingUp_ = true;
    for (int d = 0; d < 7; ++d) {
      days_[d]->setChecked(period.OnDay(d));
    }
    start_->setTime(TimeOf(period.start));
    end_->setTime(TimeOf(period.end));
    // "22:00-00:00" as it was loaded comes back so; 00:00 set here is 24:00.
    keepZeroEnd_ = loaded && period.end == 0;
    settingUp_ = false;
    Changed();
  }

  WeeklyPeriod Period() const {
    WeeklyPeriod period;
    for (int d = 0; d < 7; ++d) {
      if (days_[d]->isChecked()) {
        period.days = static_cast<std::uint8_t>(period.days | 1 << d);
      }
    }
    period.start = Minutes(start_->time());
    period.end = Minutes(end_->time());
    // An end of 00:00 becomes 1440, so 09:00 to 00:00 is 540 to 1440. A period loaded with end 0
    // keeps the 0, but not when its start is 0 too: that becomes 0 to 1440, the whole day, rather
    // than two equal times.
    if (period.end == 0 && !(keepZeroEnd_ && period.start != 0)) {
      period.end = schedule::kMinutesPerDay;
    }
    return period;
  }

  // Looks at the days first, so a row with both problems is reported as having no day. Period()
  // has already made a 00:00 end 1440, so the whole day passes while 09:00 to 09:00 does not.
  Problem Check() const {
    const WeeklyPeriod period = Period();
    if (period.days == 0) {
      return Problem::kNoDay;
    }
    if (period.start == period.end) {
      return Problem::kSameTimes;
    }
    return Problem::kNone;
  }

  // The row's number, in its label and in what a screen reader says of its controls.
  void SetNumber(int number) {
    number_->setText(QStringLiteral("%1.").arg(number));
    number_->setAccessibleName(ScheduleDialog::tr("Period %1").arg(number));
    start_->setAccessibleName(ScheduleDialog::tr("Start of period %1").arg(number));
    end_->setAccessibleName(ScheduleDialog::tr("End of period %1").arg(number));
    remove_->setAccessibleName(ScheduleDialog::tr("Remove period %1").arg(number));
  }

  // The number in the error colour while the row is not a period.
  void MarkProblem(bool problem) {
    if (problem == marked_) {
      return;
    }
    marked_ = problem;
    // An empty palette drops the earlier colour and returns to the inherited one, from which the
    // readable colour is then computed.
    number_->setPalette(QPalette());
    if (problem) {
      SetReadableTextColor(*number_, kErrorTextColor);
    }
  }

  // The controls from left to right, with the first day at the front and the remove button at the
  // back; the dialog uses both ends to place the focus.
  QList<QWidget*> FocusChain() const {
    QList<QWidget*> chain;
    const int first = static_cast<int>(QLocale().firstDayOfWeek()) - 1;
    for (int i = 0; i < 7; ++i) {
      chain << days_[(first + i) % 7];
    }
    chain << start_ << end_ << remove_;
    return chain;
  }

 private:
  QTimeEdit* TimeEdit(const platform::DialogUnits& du, const char* name, int left) {
    auto* edit = new QTimeEdit(this);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setWrapping(true);
    edit->setGeometry(du.Rect(left, kControlTop, kTimeWidth, kControlHeight));
    connect(edit, &QTimeEdit::timeChanged, this, [this] { Changed(); });
    return edit;
  }

  void Changed() {
    if (settingUp_) {
      return;
    }
    const WeeklyPeriod period = Period();
    // 22:00 to 06:00 is 1320 to 360 and shows the label. An end at midnight does not, whether it
    // is held as 1440 or as a loaded 0.
    nextDay_->setVisible(period.end > 0 && period.end < period.start);
    if (onChange) {
      onChange();
    }
  }

  QLabel* number_ = nullptr;
  QToolButton* days_[7] = {};
  QTimeEdit* start_ = nullptr;
  QTimeEdit* end_ = nullptr;
  QLabel* nextDay_ = nullptr;
  QToolButton* remove_ = nullptr;
  bool keepZeroEnd_ = false;
  bool settingUp_ = false;
  bool marked_ = false;
};

}  // namespace schedule_dialogs

using schedule_dialogs::PeriodRow;

ScheduleDialog::ScheduleDialog(const std::vector<std::string>& websites,
                               const std::vector<WeeklyPeriod>& periods, QWidget* parent)
    : QDialog(parent) {
  setObjectName("scheduleDialog");
  // The controls come first, since RowsChanged() and UpdateState() use the labels and buttons
  // without a null check. The loaded rows are then placed together by one RowsChanged().
  CreateControls(websites);
  for (const WeeklyPeriod& period : periods) {
    if (rows_.size() == schedule::kMaxPeriods) {
      break;
    }
    AppendRow(period, true);
  }
  RowsChanged();
}

ScheduleDialog::~ScheduleDialog() = default;

void ScheduleDialog::CreateControls(const std::vector<std::string>& websites) {
  const platform::DialogUnits du =
      platform::SetUpTemplateWindow(*this, tr(kScheduleCaption), kWidth, kHeight);
  rowHeight_ = du.Y(kRowHeight);
  rowWidth_ = du.X(kRowWidth);

  // The rows' area is wide enough for a row beside a scroll bar; the window is as wide as it
  // needs.
  scroll_ = new QScrollArea(this);
  const int frame = scroll_->frameWidth();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
  const int margin = du.X(kMargin);
  // A row is 328 units wide and the template leaves 340 - 2 * 7 = 326, so the row with its scroll
  // bar and frame sets the width. Room for the bar is kept even while few rows need none.
  const int inner = std::max(du.X(kWidth) - 2 * margin, rowWidth_ + scrollBar + 2 * frame);
  const int windowWidth = inner + 2 * margin;
  // A control across the window, y and height in dialog units.
  const auto across = [&](int y, int height) {
    const QRect rect = du.Rect(kMargin, y, 0, height);
    return QRect(margin, rect.y(), inner, rect.height());
  };

  auto* banner = new QLabel(this);
  banner->setObjectName("bannerPicture");
  banner->setGeometry(0, 0, windowWidth, du.Y(32));
  banner->setPixmap(
      BannerPixmap(kBannerBitmap, banner->size(), banner->devicePixelRatioF(), banner->palette()));

  heading_ = new QLabel(this);
  heading_->setObjectName("websitesLabel");
  heading_->setGeometry(across(38, 11));
  schedule_dialogs::ShowWebsiteNames(*heading_, websites);

  auto* intro = new QLabel(tr("Blocked at these times every week:"), this);
  intro->setObjectName("introLabel");
  intro->setGeometry(across(51, 10));

  // The column titles over the rows.
  const struct {
    const char* name;
    QString text;
    int left;
    int width;
  } titles[] = {{"daysTitle", tr("Days"), kDaysLeft, 7 * kDayWidth},
                {"startTitle", tr("From"), kStartLeft, kTimeWidth},
                {"endTitle", tr("To"), kEndLeft, kTimeWidth}};
  for (const auto& title : titles) {
    auto* label = new QLabel(title.text, this);
    label->setObjectName(title.name);
    // Rows sit inside the scroll area's frame, so its width is added to keep each title over its
    // column.
    label->setGeometry(margin + frame + du.X(title.left), du.Y(64), du.X(title.width), du.Y(9));
  }

  scroll_->setObjectName("periodRows");
  scroll_->setAccessibleName(tr("Periods"));
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setFocusPolicy(Qt::NoFocus);
  const QRect rowsTop = across(74, 0);
  scroll_->setGeometry(margin, rowsTop.y(), inner, kVisibleRows * rowHeight_ + 2 * frame);
  rowArea_ = new QWidget;
  rowArea_->setObjectName("periodRowArea");
  // The scroll area takes ownership of the row area but does not resize it, so RowsChanged() sets
  // its size by hand.
  scroll_->setWidget(rowArea_);
  // The rows stand on the window's shaded background.
  scroll_->viewport()->setAutoFillBackground(false);
  // Must follow setWidget(), which turns the fill on for its widget.
  rowArea_->setAutoFillBackground(false);

  // What follows the rows, in dialog units from their bottom edge.
  const int rowsBottom = scroll_->geometry().bottom() + 1;
  // Turns pixels back into dialog units, rounded up so that the buttons start below the rows, and
  // adds a gap of 5. With a base height of 16 and a bottom at 301, (2408 + 15) / 16 = 151, so y is
  // 156.
  int y = (rowsBottom * 8 + du.BaseHeight() - 1) / du.BaseHeight() + 5;
  add_ = new CxShadeButton(tr("&Add period"), this);
  add_->setObjectName("addButton");
  add_->setGeometry(du.Rect(kMargin, y, 90, 18));
  add_->setAutoDefault(false);
  DecorateDialogButton(add_, tr("Add a period to the schedule").toStdString().c_str(), kAddIcon,
                       kAddDisabledIcon, kAddHoverIcon);
  connect(add_, &QPushButton::clicked, this, [this] { AddPeriod(); });
  clear_ = new CxShadeButton(tr("&Clear schedule"), this);
  clear_->setObjectName("clearButton");
  clear_->setGeometry(du.Rect(kMargin + 96, y, 90, 18));
  clear_->setAutoDefault(false);
  DecorateDialogButton(clear_, tr("Remove every period: no schedule").toStdString().c_str(),
                       kRemoveIcon, 0, 0);
  connect(clear_, &QPushButton::clicked, this, [this] { ClearSchedule(); });

  y += 24;
  hint_ = new QLabel(tr("An end before the start runs past midnight into the next day. An end of "
                        "00:00 is midnight at the end of the day."),
                     this);
  hint_->setObjectName("hintLabel");
  hint_->setWordWrap(true);
  hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  hint_->setGeometry(across(y, 18));

  y += 22;
  summary_ = new QLabel(this);
  summary_->setObjectName("summaryLabel");
  summary_->setTextFormat(Qt::PlainText);
  summary_->setGeometry(across(y, 10));

  y += 12;
  error_ = new QLabel(this);
  error_->setObjectName("errorLabel");
  error_->setTextFormat(Qt::PlainText);
  error_->setGeometry(across(y, 10));
  schedule_dialogs::SetReadableTextColor(*error_, schedule_dialogs::kErrorTextColor);

  y += 15;
  schedule_dialogs::EtchedLine(this, across(y, 1));
  y += 7;
  const int middle = windowWidth / 2;
  ok_ = schedule_dialogs::OkButton(this,
                                   du.Rect(0, y, 66, 21).translated(middle - du.X(6) - du.X(66), 0),
                                   tr("Keep this schedule"));
  cancel_ =
      schedule_dialogs::CancelButton(this, du.Rect(0, y, 66, 21).translated(middle + du.X(6), 0),
                                     tr("Close it without changing the schedule"));
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  // Here y is the top of the buttons; 21 is their height and 7 the bottom margin. The fixed size
  // also lets UpdateState() cut the summary without watching for resizes.
  setFixedSize(windowWidth, du.Y(y + 21 + 7));
}

// Creates and fills a row but does not place it; the caller must follow with RowsChanged(). The
// callbacks are set after SetPeriod(), so filling the row does not run UpdateState() before it is
// in rows_. rowArea_ owns the widget.
PeriodRow* ScheduleDialog::AppendRow(const WeeklyPeriod& period, bool loaded) {
  auto* row = new PeriodRow(platform::DialogUnits(font()), rowArea_);
  row->setObjectName(QStringLiteral("periodRow"));
  row->SetPeriod(period, loaded);
  row->onChange = [this] { UpdateState(); };
  row->onRemove = [this](PeriodRow* which) {
    const auto found = std::find(rows_.begin(), rows_.end(), which);
    if (found != rows_.end()) {
      RemovePeriod(static_cast<int>(found - rows_.begin()));
    }
  };
  rows_.push_back(row);
  return row;
}

void ScheduleDialog::AddPeriod() {
  if (rows_.size() >= schedule::kMaxPeriods) {
    return;
  }
  PeriodRow* row = AppendRow(kNewPeriod, false);
  // The order matters: RowsChanged() places the row and enlarges the area, and a child added to a
  // visible parent stays hidden until show(). After that it can be scrolled into view and take the
  // focus.
  RowsChanged();
  row->show();
  scroll_->ensureWidgetVisible(row, 0, 0);
  row->FocusChain().front()->setFocus(Qt::TabFocusReason);
}

void ScheduleDialog::RemovePeriod(int row) {
  if (row < 0 || row >= RowCount()) {
    return;
  }
  PeriodRow* gone = rows_[static_cast<size_t>(row)];
  // Asked before hide(), which moves the focus away from the row.
  const bool hadFocus = gone->isAncestorOf(QApplication::focusWidget());
  rows_.erase(rows_.begin() + row);
  // Deleted later: the row's own button may be what removes it.
  gone->hide();
  gone->deleteLater();
  RowsChanged();
  if (hadFocus) {
    // To the remove button of the row that took its place, or of the row above it.
    if (!rows_.empty()) {
      // After removing index 2 of three rows, min(2, 1) = 1 is the new last row; after removing
      // index 0, the row now at 0 gets the focus.
      const size_t next = std::min(static_cast<size_t>(row), rows_.size() - 1);
      rows_[next]->FocusChain().back()->setFocus(Qt::OtherFocusReason);
    } else {
      add_->setFocus(Qt::OtherFocusReason);
    }
  }
}

void ScheduleDialog::ClearSchedule() {
  const bool hadFocus = rowArea_->isAncestorOf(QApplication::focusWidget());
  for (PeriodRow* row : rows_) {
    row->hide();
    row->deleteLater();
  }
  rows_.clear();
  RowsChanged();
  if (hadFocus) {
    // RowsChanged() has enabled this button again by now; at the maximum number of rows it was
    // disabled and could not have taken the focus.
    add_->setFocus(Qt::OtherFocusReason);
  }
}

void ScheduleDialog::RowsChanged() {
  // Falls back to the row's own width while the viewport has none. Row i lies at i * rowHeight_,
  // so the third row starts at 2 * rowHeight_ and is numbered 3.
  const int width = scroll_->viewport()->width() > 0 ? scroll_->viewport()->width() : rowWidth_;
  for (size_t i = 0; i < rows_.size(); ++i) {
    rows_[i]->setGeometry(0, static_cast<int>(i) * rowHeight_, std::max(width, rowWidth_),
                          rowHeight_);
    rows_[i]->SetNumber(static_cast<int>(i) + 1);
  }
  rowArea_->resize(std::max(width, rowWidth_), static_cast<int>(rows_.size()) * rowHeight_);
  add_->setEnabled(rows_.size() < schedule::kMaxPeriods);
  clear_->setEnabled(!rows_.empty());
  UpdateState();
  UpdateTabOrder();
}

// Checks each row but puts only the first problem into words; other bad rows are marked and left
// out of the summary. With no rows the error stays empty, so OK is enabled and an empty schedule
// can be accepted.
void ScheduleDialog::UpdateState() {
  std::vector<WeeklyPeriod> periods;
  QString error;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const PeriodRow::Problem problem = rows_[i]->Check();
    rows_[i]->MarkProblem(problem != PeriodRow::Problem::kNone);
    const int number = static_cast<int>(i) + 1;
    if (problem == PeriodRow::Problem::kNone) {
      periods.push_back(rows_[i]->Period());
    } else if (error.isEmpty()) {
      error = problem == PeriodRow::Problem::kNoDay
                  ? tr("Period %1 has no day: choose at least one.").arg(number)
                  : tr("Period %1 starts and ends at the same time.").arg(number);
    }
  }
  summaryText_ = periods.empty() ? tr("No schedule: nothing is blocked by the clock.")
                                 : tr("Blocked: %1").arg(LocalPeriodsText(periods));
  summary_->setText(
      summary_->fontMetrics().elidedText(summaryText_, Qt::ElideRight, summary_->width()));
  summary_->setToolTip(summaryText_);
  summary_->setAccessibleName(summaryText_);
  error_->setText(error);
  error_->setAccessibleName(error);
  ok_->setEnabled(error.isEmpty());
}

// Qt's default order is that of creation, which would put added rows after Cancel. setTabOrder()
// links one pair at a time, so the pairs must run from front to back.
void ScheduleDialog::UpdateTabOrder() {
  QList<QWidget*> chain;
  for (PeriodRow* row : rows_) {
    chain << row->FocusChain();
  }
  chain << add_ << clear_ << ok_ << cancel_;
  for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
    setTabOrder(chain[i], chain[i + 1]);
  }
}

// Unlike the summary this includes rows with a problem, so the result is a usable schedule only
// while IsValid() holds.
std::vector<WeeklyPeriod> ScheduleDialog::Periods() const {
  std::vector<WeeklyPeriod> periods;
  for (const PeriodRow* row : rows_) {
    periods.push_back(row->Period());
  }
  return periods;
}

int ScheduleDialog::RowCount() const {
  return static_cast<int>(rows_.size());
}

bool ScheduleDialog::IsValid() const {
  return ok_->isEnabled();
}

QString ScheduleDialog::SummaryText() const {
  return summaryText_;
}

QString ScheduleDialog::ErrorText() const {
  return error_->text();
}

// Also covers calls that do not come through the OK button, which cannot be clicked while it is
// disabled.
void ScheduleDialog::accept() {
  if (!IsValid()) {
    return;
  }
  QDialog::accept();
}

void ScheduleDialog::paintEvent(QPaintEvent* event) {
  background_.Paint(*this, *event);
}

void ScheduleDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as when a minimised window is restored;
  // rows and focus then stay as the user left them. When the program shows the window, the rows
  // are placed again for the viewport's present width.
  if (!event->spontaneous()) {
    RowsChanged();
    QWidget* first =
        rows_.empty() ? static_cast<QWidget*>(add_) : rows_.front()->FocusChain().front();
    first->setFocus(Qt::OtherFocusReason);
  }
}
