// The Block for a While window: how long one or more websites stay blocked, and whether the block
// is locked. The choices are 25 minutes, 2 hours, a number of minutes or hours, and a time of day
// (today, or tomorrow when it has passed today); a line under them says when the block ends
// ("Blocked until 17:00 tomorrow"). A lock means that no one can unblock the websites in the
// program until the time is up; a lock for more than a day is asked about before OK is taken.
//
// The time is read from a clock (platform::Clock), so that a test can set it. The window ends with
// QDialog::Accepted (OK, Enter) or QDialog::Rejected (Cancel, Escape, the close box); after
// Accepted EndTime() and Locked() are the choice.
#pragma once

#include <QDialog>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/clock.h"
#include "gui/controls/shaded_background.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QTimer;
class CxShadeButton;

inline constexpr const char* kBlockForCaption =
    QT_TRANSLATE_NOOP("BlockForDialog", "Block for a While - Hostgarde");

// The instant at which the wall clock next shows the minute of the day (0 to 1439) after now: today
// when that is still to come, otherwise tomorrow. A time that the clock skips on that day (a change
// to summer time) is reached when the clock jumps past it; a time that the clock shows twice (the
// change back) is reached the first time.
std::time_t NextWallClockTime(std::time_t now, int minuteOfDay);

class BlockForDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Choice { k25Minutes, k2Hours, kFor, kUntil };

  // websites: the names of the websites to block, as the list shows them. The clock must outlive
  // the window.
  explicit BlockForDialog(const std::vector<std::string>& websites, QWidget* parent = nullptr,
                          const platform::Clock& clock = platform::SystemClock());
  ~BlockForDialog() override;

  // When the block ends: as OK fixed it once the window has ended with Accepted, before that for
  // the choice as it stands at the clock's time now.
  std::time_t EndTime() const;
  // The "Lock" box is checked.
  bool Locked() const;

  // ---- For the owner and for checks ----

  Choice CurrentChoice() const;
  // The end of the choice as it stands, for a block that starts at now.
  std::time_t EndTimeFrom(std::time_t now) const;
  // The line that says when the block ends.
  QString EndText() const;

  // OK (also Enter): fixes the end from the clock, asks first when a lock is for more than a day
  // (No keeps the window open), then ends with Accepted.
  void accept() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls(const std::vector<std::string>& websites);
  std::time_t Now() const;
  // The line under the choices, again from the clock.
  void UpdateEndText();

  const platform::Clock& clock_;
  std::size_t websiteCount_ = 0;
  std::optional<std::time_t> acceptedEnd_;
  QButtonGroup* choices_ = nullptr;
  QRadioButton* minutes25_ = nullptr;
  QRadioButton* hours2_ = nullptr;
  QRadioButton* forChoice_ = nullptr;
  QSpinBox* amount_ = nullptr;
  QComboBox* unit_ = nullptr;
  QRadioButton* untilChoice_ = nullptr;
  QTimeEdit* until_ = nullptr;
  QLabel* endLine_ = nullptr;
  QCheckBox* lock_ = nullptr;
  QLabel* lockNote_ = nullptr;
  CxShadeButton* ok_ = nullptr;
  CxShadeButton* cancel_ = nullptr;
  QTimer* refresh_ = nullptr;
  ShadedBackground background_;
};
