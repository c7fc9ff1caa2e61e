// Pictures of the Schedule and Block for a While windows in Fusion's light palette, a dark one and
// in German, saved under the build tree (screenshots/); every text in them is shown whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/schedule/schedule.h"
#include "gui/app/quillmere_app.h"
#include "gui/controls/shade_button.h"
#include "gui/schedule/block_for_dlg.h"
#include "gui/schedule/schedule_dlg.h"
#include "manual_clock.h"
#include "message_recorder.h"

namespace {

// Shows the two dialogs in several states, measures whether their texts fit and saves a picture of
// each state. Each test first puts its palette or language in place through a scope object, then
// calls SaveBoth with a suffix that keeps its file names apart from those of the other runs.
// Palette, default locale, translations and TZ belong to the whole process, so a scope has to be
// set up before the dialogs it affects and outlive them.
QString ShotPath(const std::string& name) {
  QDir().mkpath(HG_SCREENSHOT_DIR);
  return QString(HG_SCREENSHOT_DIR) + "/" + QString::fromStdString(name);
}

// The style object exists only to be asked for its palette; the caller owns what the factory
// creates, and the application's own style stays as it is.
QPalette LightPalette() {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  return fusion->standardPalette();
}

// A dark palette as dark desktop themes give it.
QPalette DarkPalette() {
  const QColor window(53, 53, 53);
  QPalette p(window, window);
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Base, QColor(42, 42, 42));
  p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(42, 130, 218));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
  p.setColor(QPalette::ToolTipText, Qt::white);
  // The two-argument setColor writes every colour group, so the disabled greys must come after the
  // calls above or white would overwrite them.
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
  return p;
}

// The old palette is copied in the initializer list, before the constructor body replaces it.
class PaletteScope {
 public:
  explicit PaletteScope(const QPalette& palette) : before_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~PaletteScope() { QApplication::setPalette(before_); }

 private:
  QPalette before_;
};

// The program in German for a while.
class GermanScope {
 public:
  GermanScope() : before_(QLocale()) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // QLocale() is the default locale, which the line before has just made German; in the other
    // order the earlier language would be asked for.
    installed_ = InstallTranslations(QLocale());
  }
  // The texts go back to English whatever was installed before, while the default locale returns
  // to the saved one.
  ~GermanScope() {
    InstallTranslations(QLocale(QLocale::English));
    QLocale::setDefault(before_);
  }
  bool Installed() const { return installed_; }

 private:
  QLocale before_;
  bool installed_ = false;
};

// Scopes of this kind do not nest: the destructor removes TZ instead of bringing back an earlier
// value. tzset makes the C library take up each change.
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

// Every label, button, box and field shows its whole text inside the window.
void ExpectTextsFit(QWidget& window) {
  const QRect inside = window.rect();
  // A child's position is relative to its direct parent, so it is mapped to the window before it
  // is compared with the window's rectangle.
  const auto where = [&](QWidget* w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
  for (QLabel* label : window.findChildren<QLabel*>()) {
    // Nothing counts as visible until the window is shown, so callers must show it first or the
    // labels go unmeasured.
    if (!label->isVisible() || label->text().isEmpty()) {
      continue;
    }
    // A wrapping label is measured at its present width with ample height, which gives the height
    // its lines need; the width can then fail only where a single word is too wide. Other labels
    // are measured without wrapping.
    const QSize need = label->wordWrap() ? label->fontMetrics()
                                               .boundingRect(QRect(0, 0, label->width(), 10000),
                                                             Qt::TextWordWrap, label->text())
                                               .size()
                                         : label->fontMetrics().size(0, label->text());
    EXPECT_GE(label->width(), need.width()) << label->objectName().toStdString();
    EXPECT_GE(label->height(), need.height()) << label->objectName().toStdString();
    EXPECT_TRUE(inside.contains(where(label))) << label->objectName().toStdString();
  }
  for (CxShadeButton* button : window.findChildren<CxShadeButton*>()) {
    // The caption gets what the icon leaves: with the icon's right edge at 19, 23 pixels are taken
    // and an 80-pixel button has 57 for its text.
    const int iconRoom = button->HasIcon() ? button->IconBox().right() + 4 : 0;
    const QString caption = QString(button->text()).remove('&');
    EXPECT_GE(button->width() - iconRoom, button->fontMetrics().horizontalAdvance(caption))
        << button->objectName().toStdString();
    EXPECT_TRUE(inside.contains(where(button))) << button->objectName().toStdString();
  }
  QList<QWidget*> fields;
  for (QAbstractButton* box : window.findChildren<QAbstractButton*>()) {
    if (qobject_cast<QRadioButton*>(box) || qobject_cast<QCheckBox*>(box) ||
        qobject_cast<QToolButton*>(box)) {
      fields << box;
    }
  }
  for (QAbstractSpinBox* spin : window.findChildren<QAbstractSpinBox*>()) {
    fields << spin;
  }
  for (QComboBox* combo : window.findChildren<QComboBox*>()) {
    fields << combo;
  }
  for (QWidget* field : fields) {
    if (!field->isVisible()) {
      continue;
    }
    const QString name = field->objectName() + " " + field->accessibleName();
    // The width must reach the full size hint, but a layout may press the height down to the
    // minimum hint.
    EXPECT_GE(field->width(), field->sizeHint().width()) << name.toStdString();
    EXPECT_GE(field->height(), field->minimumSizeHint().height()) << name.toStdString();
    EXPECT_TRUE(inside.contains(where(field))) << name.toStdString();
  }
}

// A text that does not parse fails the test with the parser's message but does not stop it, as a
// function that returns a value cannot use ASSERT.
std::vector<schedule::WeeklyPeriod> Periods(const std::string& text) {
  std::vector<schedule::WeeklyPeriod> periods;
  std::string error;
  EXPECT_TRUE(schedule::ParsePeriods(text, periods, error)) << error;
  return periods;
}

// The Schedule window with two periods, as the user guide shows it, and with a period over midnight
// and a row at fault; the Block for a While window at 15:20 with "Until 17:00" and the lock chosen.
void SaveBoth(const std::string& suffix) {
  ScheduleDialog schedule({"News Portal"}, Periods("Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00"));
  schedule.show();
  // A failed ASSERT leaves only SaveBoth; the calling test goes on.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&schedule));
  ExpectTextsFit(schedule);
  EXPECT_TRUE(schedule.grab().save(ShotPath("schedule-dialog" + suffix + ".png")));
  schedule.hide();

  // A period over midnight, and a new row without a day: the error line, OK disabled.
  ScheduleDialog rows({"News Portal", "Video Site"},
                      Periods("Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00; Sat,Sun 22:00-06:00"));
  rows.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
  rows.AddPeriod();
  // The new row is found through the focus, so this relies on AddPeriod leaving it on a control
  // directly inside that row.
  QWidget* added = QApplication::focusWidget()->parentWidget();
  for (QToolButton* day : added->findChildren<QToolButton*>()) {
    if (day->objectName().startsWith("day")) {
      day->setChecked(false);
    }
  }
  EXPECT_FALSE(rows.IsValid());
  // Lets pending layout and paint events run, so that the measuring and the picture see the
  // changed window.
  QApplication::processEvents();
  ExpectTextsFit(rows);
  EXPECT_TRUE(rows.grab().save(ShotPath("schedule-dialog-error" + suffix + ".png")));
  rows.hide();

  ManualClock clock;
  clock.Advance(std::chrono::seconds(1799850030));  // Wednesday 13 January 2027, 14:20:30 UTC
  // Berlin is an hour ahead of UTC in January, so the dialog opens at 15:20:30 and 17:00 is still
  // to come today. The zone is declared before the dialog and so outlives it.
  ZoneScope berlin("Europe/Berlin");
  BlockForDialog blockFor({"News Portal", "Video Site"}, nullptr, clock);
  blockFor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&blockFor));
  blockFor.findChild<QRadioButton*>("untilChoice")->setChecked(true);
  blockFor.findChild<QTimeEdit*>("untilEdit")->setTime(QTime(17, 0));
  blockFor.findChild<QCheckBox*>("lockBox")->setChecked(true);
  QApplication::processEvents();
  ExpectTextsFit(blockFor);
  EXPECT_TRUE(blockFor.grab().save(ShotPath("block-for-dialog" + suffix + ".png")));
  blockFor.hide();
}

// The C locale keeps the texts the same on every machine. The inner blocks end one palette before
// the next scope saves the current one.
TEST(SchedulePictures, LightAndDark) {
  MessageRecorder messages;
  QLocale::setDefault(QLocale::c());
  {
    PaletteScope light(LightPalette());
    SaveBoth("");
  }
  {
    PaletteScope dark(DarkPalette());
    SaveBoth("-dark");
  }
  QLocale::setDefault(QLocale::system());
  EXPECT_TRUE(messages.Texts().empty());
}

TEST(SchedulePictures, German) {
  MessageRecorder messages;
  GermanScope german;
  // Without the translations the pictures would show English under a German name, so the test
  // stops here.
  ASSERT_TRUE(german.Installed());
  SaveBoth("-de");

  ScheduleDialog schedule({"News Portal"}, {});
  EXPECT_EQ(schedule.windowTitle().toStdString(), "Zeitplan - Hostgarde");
  EXPECT_EQ(schedule.SummaryText().toStdString(),
            "Kein Zeitplan: Nichts wird nach der Uhr gesperrt.");
  // The summary names the days in German.
  ScheduleDialog periods({"News Portal"},
                         Periods("Mon-Fri 09:00-12:00; Sat,Sun 22:00-06:00; daily 00:00-00:30"));
  // toStdString gives UTF-8, so the umlaut matches only while this source is kept in UTF-8 too.
  EXPECT_EQ(periods.SummaryText().toStdString(),
            "Gesperrt: Mo-Fr 09:00-12:00; Sa,So 22:00-06:00; täglich 00:00-00:30");
  ManualClock clock;
  BlockForDialog blockFor({"News Portal"}, nullptr, clock);
  EXPECT_EQ(blockFor.windowTitle().toStdString(), "Eine Weile sperren - Hostgarde");
}

}  // namespace
