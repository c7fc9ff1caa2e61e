// The Block for a While window with a clock that the test sets: the end of each choice, a time of
// day that has passed today, the changes of the clock in spring and autumn, and the question
// before a lock of more than a day.
#include "gui/schedule/block_for_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "manual_clock.h"
#include "message_recorder.h"

namespace {

std::time_t Utc(const std::string& text) {  // "2027-03-28 01:00:00"
  std::tm tm{};
  std::istringstream in(text);
  in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
  return ::timegm(&tm);
}

// The process's time zone while it lives.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    ::unsetenv("TZ");
    ::tzset();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;
};

// A clock that shows the instant (UTC).
std::unique_ptr<ManualClock> ClockAt(const std::string& utc) {
  auto clock = std::make_unique<ManualClock>();
  clock->Advance(std::chrono::seconds(Utc(utc)));
  return clock;
}

class BlockForWindow : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  void Open(const std::string& nowUtc,
            std::vector<std::string> websites = {"News Portal", "Video Site"}) {
    dialog_.reset();
    clock_ = ClockAt(nowUtc);
    dialog_ = std::make_unique<BlockForDialog>(websites, nullptr, *clock_);
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
  }

 public:
  // The choices, as a user makes them.
  template <typename T>
  T* Child(const char* name) const {
    T* child = dialog_->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  void Choose(const char* name) {
    auto* choice = Child<QRadioButton>(name);
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(4, choice->height() / 2));
    ASSERT_TRUE(choice->isChecked()) << name;
  }
  void SetFor(int amount, bool hours) {
    Choose("forChoice");
    Child<QSpinBox>("amountSpin")->setValue(amount);
    Child<QComboBox>("unitCombo")->setCurrentIndex(hours ? 1 : 0);
  }
  void SetUntil(int hour, int minute) {
    Choose("untilChoice");
    Child<QTimeEdit>("untilEdit")->setTime(QTime(hour, minute));
  }
  void ClickOk() { QTest::mouseClick(Child<QPushButton>("okButton"), Qt::LeftButton); }

 protected:
  MessageRecorder messages_;
  std::unique_ptr<ManualClock> clock_;
  std::unique_ptr<BlockForDialog> dialog_;
};

// Each choice's end, seen on a Wednesday at 15:20:30 in Berlin (14:20:30 UTC), and the line that
// tells it.
TEST_F(BlockForWindow, EachChoiceEndsWhenItSays) {
  ZoneScope berlin("Europe/Berlin");
  const std::string now = "2027-01-13 14:20:30";
  struct Case {
    const char* what;
    std::function<void(BlockForWindow&)> choose;
    const char* endUtc;
    const char* line;
  } cases[] = {
      {"25 minutes", [](BlockForWindow& t) { t.Choose("minutes25Choice"); }, "2027-01-13 14:45:30",
       "Blocked until 15:45 today"},
      {"2 hours", [](BlockForWindow& t) { t.Choose("hours2Choice"); }, "2027-01-13 16:20:30",
       "Blocked until 17:20 today"},
      {"for 90 minutes", [](BlockForWindow& t) { t.SetFor(90, false); }, "2027-01-13 15:50:30",
       "Blocked until 16:50 today"},
      {"for 9 hours", [](BlockForWindow& t) { t.SetFor(9, true); }, "2027-01-13 23:20:30",
       "Blocked until 00:20 tomorrow"},
      {"for 999 hours", [](BlockForWindow& t) { t.SetFor(999, true); }, "2027-02-24 05:20:30",
       "Blocked until 06:20 on Wed 24 Feb 2027"},
      {"until 17:00", [](BlockForWindow& t) { t.SetUntil(17, 0); }, "2027-01-13 16:00:00",
       "Blocked until 17:00 today"},
      // A minute still to come today, the minute it is now, and one that has passed.
      {"until 15:21", [](BlockForWindow& t) { t.SetUntil(15, 21); }, "2027-01-13 14:21:00",
       "Blocked until 15:21 today"},
      {"until 15:20", [](BlockForWindow& t) { t.SetUntil(15, 20); }, "2027-01-14 14:20:00",
       "Blocked until 15:20 tomorrow"},
      {"until 09:00", [](BlockForWindow& t) { t.SetUntil(9, 0); }, "2027-01-14 08:00:00",
       "Blocked until 09:00 tomorrow"},
      {"until 00:00", [](BlockForWindow& t) { t.SetUntil(0, 0); }, "2027-01-13 23:00:00",
       "Blocked until 00:00 tomorrow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(now);
    c.choose(*this);
    EXPECT_EQ(dialog_->EndTime(), Utc(c.endUtc));
    EXPECT_EQ(dialog_->EndText().toStdString(), c.line);
    ClickOk();
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(dialog_->EndTime(), Utc(c.endUtc));
    EXPECT_FALSE(dialog_->Locked());
  }
  EXPECT_TRUE(messages_.Texts().empty());
}

// The end is taken from the clock when OK is pressed, and kept.
TEST_F(BlockForWindow, TheEndIsFixedWhenOkIsPressed) {
  ZoneScope utc("UTC");
  Open("2027-01-13 10:00:00");
  EXPECT_EQ(dialog_->EndTime(), Utc("2027-01-13 10:25:00"));  // 25 minutes is chosen at first
  clock_->Advance(std::chrono::minutes(7));
  EXPECT_EQ(dialog_->EndTime(), Utc("2027-01-13 10:32:00"));
  QTest::keyClick(dialog_.get(), Qt::Key_Return);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  clock_->Advance(std::chrono::minutes(30));
  EXPECT_EQ(dialog_->EndTime(), Utc("2027-01-13 10:32:00"));
}

// A time of day is wall-clock time: over the change to summer time the day has 23 hours, over the
// change back 25; a time the clock skips is reached at the jump; a time it shows twice, the first
// time. A number of hours is hours, whatever the clock shows.
TEST_F(BlockForWindow, TimesOfDayFollowTheWallClockOverDaylightSavingChanges) {
  ZoneScope berlin("Europe/Berlin");
  struct Case {
    const char* what;
    const char* nowUtc;
    std::function<void(BlockForWindow&)> choose;
    const char* endUtc;
    const char* line;
  } cases[] = {
      // 28 March 2027: 02:00 CET becomes 03:00 CEST at 01:00 UTC.
      {"Saturday 21:00 until Sunday noon", "2027-03-27 20:00:00",
       [](BlockForWindow& t) { t.SetUntil(12, 0); }, "2027-03-28 10:00:00",
       "Blocked until 12:00 tomorrow"},
      {"01:30 until the skipped 02:30", "2027-03-28 00:30:00",
       [](BlockForWindow& t) { t.SetUntil(2, 30); }, "2027-03-28 01:00:00",
       "Blocked until 03:00 today"},
      {"01:30 for 2 hours", "2027-03-28 00:30:00",
       [](BlockForWindow& t) { t.Choose("hours2Choice"); }, "2027-03-28 02:30:00",
       "Blocked until 04:30 today"},
      // 31 October 2027: 03:00 CEST becomes 02:00 CET at 01:00 UTC; 02:30 comes twice.
      {"01:00 until 02:30", "2027-10-30 23:00:00", [](BlockForWindow& t) { t.SetUntil(2, 30); },
       "2027-10-31 00:30:00", "Blocked until 02:30 today"},
      {"the second 02:10 until 02:30", "2027-10-31 01:10:00",
       [](BlockForWindow& t) { t.SetUntil(2, 30); }, "2027-10-31 01:30:00",
       "Blocked until 02:30 today"},
      {"Saturday 22:00 until Sunday noon", "2027-10-30 20:00:00",
       [](BlockForWindow& t) { t.SetUntil(12, 0); }, "2027-10-31 11:00:00",
       "Blocked until 12:00 tomorrow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.nowUtc);
    c.choose(*this);
    EXPECT_EQ(dialog_->EndTime(), Utc(c.endUtc));
    EXPECT_EQ(dialog_->EndText().toStdString(), c.line);
  }
}

// On days without a change of the clock, the end is the C library's own reading of the time on
// that day (mktime): today while it is still to come, else tomorrow. Zones of half-hour offsets
// and of summer time in January among them.
TEST(NextWallClockTime, AgreesWithMktimeOnDaysWithoutAChangeOfTheClock) {
  for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata",
                           "America/St_Johns", "Australia/Lord_Howe"}) {
    SCOPED_TRACE(zone);
    ZoneScope scope(zone);
    for (const char* base : {"2027-01-13 10:47:13", "2027-01-13 23:59:59", "2027-01-14 00:00:00",
                             "2027-01-15 06:30:00"}) {
      const std::time_t now = Utc(base);
      std::tm today{};
      ::localtime_r(&now, &today);
      for (int minute = 0; minute < 24 * 60; minute += 10) {
        std::tm asked = today;
        asked.tm_hour = minute / 60;
        asked.tm_min = minute % 60;
        asked.tm_sec = 0;
        asked.tm_isdst = -1;
        std::time_t expected = ::mktime(&asked);
        if (expected <= now) {
          asked = today;
          asked.tm_mday += 1;
          asked.tm_hour = minute / 60;
          asked.tm_min = minute % 60;
          asked.tm_sec = 0;
          asked.tm_isdst = -1;
          expected = ::mktime(&asked);
        }
        ASSERT_EQ(NextWallClockTime(now, minute), expected) << base << " " << minute;
      }
    }
  }
}

// Typing into a choice's fields, or entering them, chooses it.
TEST_F(BlockForWindow, TheFieldsChooseTheirChoice) {
  ZoneScope utc("UTC");
  Open("2027-01-13 10:00:00");
  auto* amount = Child<QSpinBox>("amountSpin");
  amount->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(dialog_->CurrentChoice(), BlockForDialog::Choice::kFor);
  QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(amount, "3");
  QTest::keyClick(Child<QComboBox>("unitCombo"), Qt::Key_Down);
  EXPECT_EQ(dialog_->EndTime(), Utc("2027-01-13 13:00:00"));

  auto* until = Child<QTimeEdit>("untilEdit");
  QTest::mouseClick(until, Qt::LeftButton, {}, QPoint(4, until->height() / 2));
  EXPECT_EQ(dialog_->CurrentChoice(), BlockForDialog::Choice::kUntil);
  // The first whole hour at least an hour away is offered.
  EXPECT_EQ(until->time(), QTime(11, 0));
  QTest::keyClick(dialog_.get(), Qt::Key_2, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor(
      [this] { return dialog_->CurrentChoice() == BlockForDialog::Choice::k2Hours; }));
  // Enter in a field is OK.
  until->setFocus(Qt::TabFocusReason);
  QTest::keyClick(until, Qt::Key_Return);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(dialog_->EndTime(), Utc("2027-01-13 11:00:00"));
}

// Tab reaches every control; the first choice has the focus when the window opens.
TEST_F(BlockForWindow, TabReachesEveryControl) {
  ZoneScope utc("UTC");
  Open("2027-01-13 10:00:00");
  std::vector<std::string> visited;
  QWidget* start = QApplication::focusWidget();
  ASSERT_NE(start, nullptr);
  for (int i = 0; i < 20; ++i) {
    visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == start) {
      break;
    }
  }
  // Tab enters the choices at the chosen one (the arrows move among them) and goes from the
  // time's hour to its minutes.
  const std::vector<std::string> expected = {"minutes25Choice", "amountSpin",  "unitCombo",
                                             "untilEdit",       "untilEdit",   "lockBox",
                                             "okButton",        "cancelButton"};
  EXPECT_EQ(visited, expected);

  Open("2027-01-13 10:00:00");
  ASSERT_EQ(QApplication::focusWidget()->objectName(), "minutes25Choice");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(dialog_->CurrentChoice(), BlockForDialog::Choice::k2Hours);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "hours2Choice");
}

// A lock of more than a day is asked about: No keeps the window open and nothing chosen, Yes
// accepts. Up to a day, or without the lock, nothing is asked.
TEST_F(BlockForWindow, ALockOfMoreThanADayIsAskedAbout) {
  ZoneScope berlin("Europe/Berlin");
  const std::string now = "2027-01-13 14:20:30";
  Open(now);
  SetFor(24, true);
  Child<QCheckBox>("lockBox")->setChecked(true);
  ClickOk();
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_TRUE(dialog_->Locked());
  EXPECT_EQ(dialog_->EndTime(), Utc("2027-01-14 14:20:30"));
  EXPECT_TRUE(messages_.Texts().empty());

  Open(now);
  SetFor(25, true);
  QTest::keyClick(dialog_.get(), Qt::Key_L, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return dialog_->Locked(); }));
  messages_.AnswerNext(platform::MessageAnswer::No);
  ClickOk();
  const auto asked = messages_.Messages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text,
            "Lock these websites until 16:20 tomorrow? That is more than a day, and no one can "
            "unblock them in Hostgarde before then, not even with the administrator's password.");
  EXPECT_EQ(asked[0].buttons, platform::MessageButtons::YesNo);
  EXPECT_EQ(asked[0].owner, static_cast<const QWidget*>(dialog_.get()));
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_NE(dialog_->result(), QDialog::Accepted);

  messages_.Clear();
  messages_.AnswerNext(platform::MessageAnswer::Yes);
  ClickOk();
  EXPECT_EQ(messages_.Texts().size(), 1u);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(dialog_->EndTime(), Utc("2027-01-14 15:20:30"));

  // Without the lock a long block is not asked about.
  messages_.Clear();
  Open(now, {"News Portal"});
  SetFor(999, true);
  ClickOk();
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_TRUE(messages_.Texts().empty());

  // One website is "this website".
  Open(now, {"News Portal"});
  SetFor(30, true);
  Child<QCheckBox>("lockBox")->setChecked(true);
  ClickOk();
  ASSERT_EQ(messages_.Texts().size(), 1u);
  EXPECT_EQ(messages_.Texts()[0].rfind("Lock this website until 21:20 tomorrow?", 0), 0u)
      << messages_.Texts()[0];
  EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(BlockForWindow, TheLockIsExplained) {
  ZoneScope utc("UTC");
  Open("2027-01-13 10:00:00", {"News Portal"});
  EXPECT_EQ(Child<QLabel>("lockNote")->text(),
            "No one can unblock this website in Hostgarde until the time is up, not even with "
            "the administrator's password.");
  EXPECT_EQ(dialog_->windowTitle(), "Block for a While - Hostgarde");
  EXPECT_EQ(Child<QLabel>("websitesLabel")->text(), "News Portal");
  Open("2027-01-13 10:00:00", {"News Portal", "Video Site"});
  EXPECT_EQ(Child<QLabel>("lockNote")->text(),
            "No one can unblock these websites in Hostgarde until the time is up, not even with "
            "the administrator's password.");
  EXPECT_EQ(Child<QCheckBox>("lockBox")->accessibleDescription(),
            Child<QLabel>("lockNote")->text());
  QTest::keyClick(dialog_.get(), Qt::Key_Escape);
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
}

}  // namespace
