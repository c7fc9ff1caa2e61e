// The Schedule window driven through its rows, buttons and keys: what it loads comes back as
// ParsePeriods reads the same text, what is typed into it comes back as the periods it shows, and
// a row that is no period holds OK back.
#include "gui/schedule/schedule_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/schedule/schedule.h"
#include "message_recorder.h"

namespace {

using schedule::WeeklyPeriod;

std::vector<WeeklyPeriod> Parsed(const std::string& text) {
  std::vector<WeeklyPeriod> periods;
  std::string error;
  EXPECT_TRUE(schedule::ParsePeriods(text, periods, error)) << text << ": " << error;
  return periods;
}

// The days in Monday-first order whatever the desktop's locale.
class ScheduleWindow : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  void Open(const std::vector<WeeklyPeriod>& periods,
            std::vector<std::string> websites = {"News Portal"}) {
    dialog_ = std::make_unique<ScheduleDialog>(websites, periods);
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
  }
  // The rows top to bottom (a removed row goes with the next turn of the event loop).
  std::vector<QWidget*> Rows() const {
    std::vector<QWidget*> rows;
    for (QWidget* row : dialog_->findChildren<QWidget*>("periodRow")) {
      if (row->isVisible()) {
        rows.push_back(row);
      }
    }
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return rows;
  }
  QWidget* Row(int row) const { return Rows().at(static_cast<size_t>(row)); }
  QToolButton* Day(int row, int weekday) const {
    return Row(row)->findChild<QToolButton*>(QStringLiteral("day%1").arg(weekday));
  }
  QTimeEdit* Start(int row) const { return Row(row)->findChild<QTimeEdit*>("startEdit"); }
  QTimeEdit* End(int row) const { return Row(row)->findChild<QTimeEdit*>("endEdit"); }
  QLabel* NextDay(int row) const { return Row(row)->findChild<QLabel*>("nextDayLabel"); }
  QPushButton* Button(const char* name) const { return dialog_->findChild<QPushButton*>(name); }

  // Types a time into a time edit as a user does: the hour, a colon, the minutes.
  static void TypeTime(QTimeEdit* edit, const char* text) {
    edit->setFocus(Qt::TabFocusReason);
    edit->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(edit, text);
  }

  MessageRecorder messages_;
  std::unique_ptr<ScheduleDialog> dialog_;
};

// What is loaded comes back exactly as ParsePeriods reads its text: over midnight, to midnight
// written either way, the whole day, runs round the week's end.
TEST_F(ScheduleWindow, LoadedPeriodsComeBackAsParsePeriodsReadsThem) {
  const char* texts[] = {
      "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00",
      "Sat,Sun 22:00-06:00",
      "daily 00:00-24:00",
      "Fri-Mon 23:30-24:00",
      "Sun 22:00-00:00",
      "Tue,Thu 00:00-00:01; Wed 23:59-00:00; Mon,Wed,Fri 12:15-12:45",
      "Sun 06:00-05:59",
      "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const std::vector<WeeklyPeriod> periods = Parsed(text);
    Open(periods);
    EXPECT_EQ(dialog_->RowCount(), static_cast<int>(periods.size()));
    EXPECT_EQ(dialog_->Periods(), periods);
    EXPECT_TRUE(dialog_->IsValid());
    EXPECT_TRUE(dialog_->ErrorText().isEmpty());
    EXPECT_EQ(dialog_->SummaryText().toStdString(),
              periods.empty() ? "No schedule: nothing is blocked by the clock."
                              : "Blocked: " + schedule::PeriodsText(periods));
    QTest::keyClick(dialog_.get(), Qt::Key_Return);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(dialog_->Periods(), periods);
  }
}

TEST_F(ScheduleWindow, RowsShowTheirDaysAndTimes) {
  Open(Parsed("Sat,Sun 22:00-06:00; Wed 09:00-24:00"));
  for (int d = 0; d < 7; ++d) {
    EXPECT_EQ(Day(0, d)->isChecked(), d >= 5) << d;
    EXPECT_EQ(Day(1, d)->isChecked(), d == 2) << d;
  }
  EXPECT_EQ(Start(0)->time(), QTime(22, 0));
  EXPECT_EQ(End(0)->time(), QTime(6, 0));
  EXPECT_TRUE(NextDay(0)->isVisible());
  EXPECT_EQ(End(1)->time(), QTime(0, 0));
  EXPECT_FALSE(NextDay(1)->isVisible());
}

// Times typed into a row: an end before the start runs into the next day, an end of 00:00 is
// midnight at the end of the day, and 00:00 to 00:00 is the whole day.
TEST_F(ScheduleWindow, TypedTimesMeanWhatTheHintSays) {
  struct Case {
    const char* start;
    const char* end;
    const char* period;  // as the summary and ParsePeriods write it
    bool nextDay;
  } cases[] = {
      {"22:00", "06:00", "Mon-Fri 22:00-06:00", true},
      {"22:00", "00:00", "Mon-Fri 22:00-24:00", false},
      {"00:00", "00:00", "Mon-Fri 00:00-24:00", false},
      {"08:30", "12:45", "Mon-Fri 08:30-12:45", false},
      {"23:59", "00:01", "Mon-Fri 23:59-00:01", true},
  };
  Open({});
  QTest::mouseClick(Button("addButton"), Qt::LeftButton);
  ASSERT_EQ(dialog_->RowCount(), 1);
  EXPECT_EQ(dialog_->Periods(), Parsed("Mon-Fri 09:00-17:00"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "-" + c.end);
    TypeTime(Start(0), c.start);
    TypeTime(End(0), c.end);
    EXPECT_EQ(Start(0)->time().toString("HH:mm").toStdString(), c.start);
    EXPECT_EQ(End(0)->time().toString("HH:mm").toStdString(), c.end);
    EXPECT_EQ(dialog_->Periods(), Parsed(c.period));
    EXPECT_EQ(dialog_->SummaryText().toStdString(), std::string("Blocked: ") + c.period);
    EXPECT_EQ(NextDay(0)->isVisible(), c.nextDay);
    EXPECT_TRUE(dialog_->IsValid());
  }
}

// A row loaded as "22:00-00:00" keeps its end while the end is left alone; moving its start to
// 00:00 makes it the whole day, as the row then shows, not an empty period.
TEST_F(ScheduleWindow, ALoadedEndOfMidnightFollowsTheRowsStart) {
  Open(Parsed("Sun 22:00-00:00"));
  Start(0)->setTime(QTime(20, 0));
  EXPECT_EQ(dialog_->Periods(), Parsed("Sun 20:00-00:00"));
  Start(0)->setTime(QTime(0, 0));
  EXPECT_EQ(dialog_->Periods(), Parsed("Sun 00:00-24:00"));
  EXPECT_TRUE(dialog_->IsValid());
}

TEST_F(ScheduleWindow, DayButtonsToggleTheirDays) {
  Open(Parsed("Mon 09:00-10:00"));
  QTest::mouseClick(Day(0, 0), Qt::LeftButton);  // Monday off
  QTest::mouseClick(Day(0, 5), Qt::LeftButton);  // Saturday on
  Day(0, 6)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Day(0, 6), Qt::Key_Space);  // Sunday on
  EXPECT_EQ(dialog_->Periods(), Parsed("Sat,Sun 09:00-10:00"));
  EXPECT_EQ(dialog_->SummaryText(), "Blocked: Sat,Sun 09:00-10:00");
}

// A row without a day, or with the same start and end, is named in the error line, its number is
// marked and OK is disabled until it is mended; Enter does not close the window meanwhile.
TEST_F(ScheduleWindow, RowsThatAreNoPeriodHoldOkBack) {
  Open(Parsed("Mon-Fri 09:00-12:00; Sat 10:00-11:00"));
  QPushButton* ok = Button("okButton");
  QTest::mouseClick(Day(1, 5), Qt::LeftButton);  // Saturday off: no day left
  EXPECT_FALSE(dialog_->IsValid());
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_EQ(dialog_->ErrorText(), "Period 2 has no day: choose at least one.");
  // The summary says what the rows that are periods mean.
  EXPECT_EQ(dialog_->SummaryText(), "Blocked: Mon-Fri 09:00-12:00");
  QTest::keyClick(Start(0), Qt::Key_Return);
  EXPECT_TRUE(dialog_->isVisible());
  dialog_->accept();
  EXPECT_TRUE(dialog_->isVisible());

  // Two rows at fault: the first is named.
  TypeTime(End(0), "09:00");
  EXPECT_EQ(dialog_->ErrorText(), "Period 1 starts and ends at the same time.");
  TypeTime(End(0), "09:01");
  EXPECT_EQ(dialog_->ErrorText(), "Period 2 has no day: choose at least one.");
  QTest::mouseClick(Day(1, 6), Qt::LeftButton);
  EXPECT_TRUE(dialog_->ErrorText().isEmpty());
  EXPECT_TRUE(ok->isEnabled());
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(dialog_->Periods(), Parsed("Mon-Fri 09:00-09:01; Sun 10:00-11:00"));
}

TEST_F(ScheduleWindow, RemoveTakesItsRowAndClearTakesThemAll) {
  Open(Parsed("Mon 01:00-02:00; Tue 03:00-04:00; Wed 05:00-06:00"));
  QTest::mouseClick(Row(1)->findChild<QToolButton*>("removeButton"), Qt::LeftButton);
  EXPECT_EQ(dialog_->Periods(), Parsed("Mon 01:00-02:00; Wed 05:00-06:00"));
  QApplication::processEvents();
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Row(1)->findChild<QLabel*>("periodNumber")->text(), "2.");
  EXPECT_EQ(Start(1)->accessibleName(), "Start of period 2");

  QTest::mouseClick(Button("clearButton"), Qt::LeftButton);
  EXPECT_EQ(dialog_->RowCount(), 0);
  EXPECT_TRUE(dialog_->Periods().empty());
  EXPECT_EQ(dialog_->SummaryText(), "No schedule: nothing is blocked by the clock.");
  EXPECT_FALSE(Button("clearButton")->isEnabled());
  EXPECT_TRUE(dialog_->IsValid());
  QTest::mouseClick(Button("okButton"), Qt::LeftButton);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_TRUE(dialog_->Periods().empty());
}

TEST_F(ScheduleWindow, CancelKeepsNothingOfTheEdit) {
  Open(Parsed("Mon 01:00-02:00"));
  QTest::mouseClick(Button("clearButton"), Qt::LeftButton);
  QTest::keyClick(dialog_.get(), Qt::Key_Escape);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_TRUE(messages_.Texts().empty());
}

// No more rows than a website may have periods: the window shows the first of too many, and
// "Add period" stops there.
TEST_F(ScheduleWindow, RowsStopAtTheMostPeriods) {
  std::vector<WeeklyPeriod> many(schedule::kMaxPeriods + 1, WeeklyPeriod{1, 60, 120});
  many.back().days = 2;
  Open(many);
  EXPECT_EQ(dialog_->RowCount(), static_cast<int>(schedule::kMaxPeriods));
  EXPECT_EQ(dialog_->Periods(),
            std::vector<WeeklyPeriod>(many.begin(), many.begin() + schedule::kMaxPeriods));
  EXPECT_FALSE(Button("addButton")->isEnabled());
  dialog_->AddPeriod();
  EXPECT_EQ(dialog_->RowCount(), static_cast<int>(schedule::kMaxPeriods));
  dialog_->RemovePeriod(0);
  EXPECT_TRUE(Button("addButton")->isEnabled());

  // The last row is scrolled to and focused when it is added.
  dialog_->AddPeriod();
  QApplication::processEvents();
  QWidget* last = Rows().back();
  auto* scroll = dialog_->findChild<QScrollArea*>("periodRows");
  const QRect shown(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
  EXPECT_TRUE(shown.contains(QRect(last->mapToGlobal(QPoint(0, 0)), last->size())));
  EXPECT_TRUE(last->isAncestorOf(QApplication::focusWidget()));
}

// Tab walks the rows' controls (the days in the week's order, the two times, the remove button),
// then Add period, Clear schedule, OK and Cancel; each day button is named for a screen reader.
TEST_F(ScheduleWindow, TabReachesEveryControlAndTheDaysAreNamed) {
  Open(Parsed("Mon 01:00-02:00; Tue 03:00-04:00"));
  std::vector<std::string> visited;
  QWidget* start = QApplication::focusWidget();
  ASSERT_EQ(start, Day(0, 0));
  for (int i = 0; i < 40; ++i) {
    QWidget* focus = QApplication::focusWidget();
    const QString name = focus->objectName();
    visited.push_back(name.toStdString());
    QTest::keyClick(focus, Qt::Key_Tab);
    if (QApplication::focusWidget() == start) {
      break;
    }
  }
  std::vector<std::string> expected;
  for (int row = 0; row < 2; ++row) {
    for (int d = 0; d < 7; ++d) {
      expected.push_back("day" + std::to_string(d));
    }
    // Tab goes from a time's hour to its minutes, as in every time field.
    for (const char* name : {"startEdit", "startEdit", "endEdit", "endEdit", "removeButton"}) {
      expected.push_back(name);
    }
  }
  for (const char* name : {"addButton", "clearButton", "okButton", "cancelButton"}) {
    expected.push_back(name);
  }
  EXPECT_EQ(visited, expected);

  const char* days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                        "Friday", "Saturday", "Sunday"};
  for (int d = 0; d < 7; ++d) {
    EXPECT_EQ(Day(1, d)->accessibleName(), days[d]);
  }
  EXPECT_EQ(Row(1)->findChild<QToolButton*>("removeButton")->accessibleName(), "Remove period 2");
}

// A week that starts on Sunday shows Sunday first.
TEST_F(ScheduleWindow, DaysFollowTheLocalesFirstDayOfTheWeek) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  Open(Parsed("Sun 01:00-02:00"));
  QList<QToolButton*> buttons = Row(0)->findChildren<QToolButton*>();
  buttons.removeIf([](QToolButton* b) { return !b->objectName().startsWith("day"); });
  std::sort(buttons.begin(), buttons.end(),
            [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
  ASSERT_EQ(buttons.size(), 7);
  EXPECT_EQ(buttons.front()->objectName(), "day6");
  EXPECT_EQ(buttons.front()->accessibleName(), "Sunday");
  EXPECT_TRUE(buttons.front()->isChecked());
  EXPECT_EQ(buttons.back()->objectName(), "day5");
  EXPECT_EQ(dialog_->Periods(), Parsed("Sun 01:00-02:00"));
}

// Alt+A adds a row, Alt+C clears; Enter in a row's time or on a day button is OK.
TEST_F(ScheduleWindow, MnemonicsAndEnter) {
  Open({});
  // A mnemonic presses its button as a click does, a moment later.
  const auto press = [this](Qt::Key key, int rows) {
    QTest::keyClick(dialog_.get(), key, Qt::AltModifier);
    return QTest::qWaitFor([&] { return dialog_->RowCount() == rows; });
  };
  EXPECT_TRUE(press(Qt::Key_A, 1));
  EXPECT_TRUE(press(Qt::Key_A, 2));
  EXPECT_TRUE(press(Qt::Key_C, 0));
  EXPECT_TRUE(press(Qt::Key_A, 1));
  ASSERT_TRUE(Row(0)->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);

  Open(Parsed("Mon 01:00-02:00"));
  TypeTime(End(0), "03:30");
  QTest::keyClick(End(0), Qt::Key_Enter);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(dialog_->Periods(), Parsed("Mon 01:00-03:30"));
}

TEST_F(ScheduleWindow, TheWebsitesAreNamedAboveTheRows) {
  Open({}, {"News Portal", "Video Site", "Social Network"});
  auto* names = dialog_->findChild<QLabel*>("websitesLabel");
  EXPECT_EQ(names->text(), "News Portal, Video Site, Social Network");
  EXPECT_EQ(names->toolTip(), "News Portal\nVideo Site\nSocial Network");
  EXPECT_EQ(dialog_->windowTitle(), "Schedule - Hostgarde");

  // Too many names for the line end in "…"; the tooltip keeps them all.
  std::vector<std::string> many(40, "A Rather Long Website Name");
  Open({}, many);
  names = dialog_->findChild<QLabel*>("websitesLabel");
  EXPECT_TRUE(names->text().endsWith(QChar(0x2026))) << names->text().toStdString();
  EXPECT_LE(names->fontMetrics().horizontalAdvance(names->text()), names->width());
  EXPECT_EQ(names->toolTip().count('\n'), 39);
}

}  // namespace
