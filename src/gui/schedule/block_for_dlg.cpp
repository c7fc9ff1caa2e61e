/*
 * Lets the user pick how long websites are blocked and turns that choice into an end time. The
 * radio group holds the current choice; editing or entering a field switches it, and each change,
 * as well as a timer while the window is shown, recomputes the line with the end time. Durations
 * are added to the present instant, whereas a time of day is searched for on the local wall clock.
 * Accepting freezes the end time, after a confirmation for long locks, and showing the dialog
 * again releases it.
 */
#include "gui/schedule/block_for_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHideEvent>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <chrono>

#include "core/platform/message.h"
#include "gui/controls/resources.h"
#include "gui/controls/shade_button.h"
#include "gui/platform/message_box.h"
#include "gui/platform/qt_dialog_units.h"
#include "gui/schedule/dialog_parts.h"

namespace {

// The window in dialog units.
constexpr int kWidth = 250;
constexpr int kHeight = 226;
constexpr int kMargin = 7;
constexpr int kChoiceLeft = 14;
constexpr int kChoiceWidth = 40;
// The fields start just right of the short radio buttons, at 14 + 40 + 2 = 56 units, so the amount
// and the time of day line up.
constexpr int kFieldLeft = kChoiceLeft + kChoiceWidth + 2;
constexpr int kBannerBitmap = 166;

constexpr int kMinutesPerDay = 24 * 60;
constexpr std::time_t kDay = 24 * 60 * 60;
constexpr int kMaxAmount = 999;
constexpr int kDefaultAmount = 45;
// How often the line under the choices is brought up to date with the clock.
constexpr int kRefreshMs = 10'000;

// tr() looks these notes up in the dialog's own context, while the questions below go through
// TranslateMessage, so the two pairs are marked for different contexts.
constexpr const char* kNoteOne = QT_TRANSLATE_NOOP(
    "BlockForDialog",
    "No one can unblock this website in Hostgarde until the time is up, not even with the "
    "administrator's password.");
constexpr const char* kNoteMany = QT_TRANSLATE_NOOP(
    "BlockForDialog",
    "No one can unblock these websites in Hostgarde until the time is up, not even with the "
    "administrator's password.");
constexpr const char* kLongLockOne = HG_TRANSLATE_NOOP(
    "Messages",
    "Lock this website until %1? That is more than a day, and no one can unblock it in Hostgarde "
    "before then, not even with the administrator's password.");
constexpr const char* kLongLockMany = HG_TRANSLATE_NOOP(
    "Messages",
    "Lock these websites until %1? That is more than a day, and no one can unblock them in "
    "Hostgarde before then, not even with the administrator's password.");

// Plain division rounds toward zero, which would put minutes just before the epoch into the wrong
// day: -1 / 1440 is 0, but the floor is -1. b must not be zero.
long long FloorDiv(long long a, long long b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The date and time the wall clock shows at an instant, as minutes counted as if the clock never
// changed: a later time on the wall is a larger count.
long long WallMinutes(std::time_t instant) {
  std::tm tm{};
  ::localtime_r(&instant, &tm);
  // Reading the local fields as if they were UTC gives a count that follows the wall. At 10:00 UTC
  // in a zone two hours ahead, the count is that of 12:00. Differences between two counts are
  // therefore wall time, not elapsed time, when the clock changes between them.
  return FloorDiv(static_cast<long long>(::timegm(&tm)), 60);
}

// "17:00 today", "17:00 tomorrow", "17:00 on Fri 12 Sep 2027": when the wall clock shows end, seen
// at now.
QString WhenText(std::time_t end, std::time_t now) {
  std::tm tm{};
  ::localtime_r(&end, &tm);
  const QString time = QTime(tm.tm_hour, tm.tm_min).toString(QStringLiteral("HH:mm"));
  // Calendar days are compared, not elapsed hours: from 23:50 to 00:15 is only 25 minutes, yet the
  // result is 1 and the text says tomorrow.
  const long long days =
      FloorDiv(WallMinutes(end), kMinutesPerDay) - FloorDiv(WallMinutes(now), kMinutesPerDay);
  if (days == 0) {
    return BlockForDialog::tr("%1 today").arg(time);
  }
  if (days == 1) {
    return BlockForDialog::tr("%1 tomorrow").arg(time);
  }
  const QLocale locale;
  const QDate date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  const QString day = locale.dayName(date.dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ') +
                      locale.toString(date, QLocale::ShortFormat);
  return BlockForDialog::tr("%1 on %2").arg(time, day);
}

}  // namespace

std::time_t NextWallClockTime(std::time_t now, int minuteOfDay) {
  const long long wallNow = WallMinutes(now);
  long long target = FloorDiv(wallNow, kMinutesPerDay) * kMinutesPerDay + minuteOfDay;
  // The current minute counts as past. At 17:00:30 a target of 17:00 equals wallNow and moves to
  // tomorrow, while at 16:30 it stays today.
  if (target <= wallNow) {
    target += kMinutesPerDay;
  }
  // The wall clock's minute turns with UTC's (every zone's offset is whole minutes): the first
  // turn of a minute at which it shows the target or a later time. The target is at most a day of
  // wall time ahead, and a change of the clock moves it by hours.
  const std::time_t last = now + 3 * kDay;
  // Stepping through real minutes lets localtime_r account for clock changes. The test is "at
  // least" because the target may be skipped: if the clock jumps from 02:00 to 03:00, a target of
  // 02:30 ends at 03:00. The search takes at most 4320 steps.
  for (auto t = static_cast<std::time_t>((FloorDiv(now, 60) + 1) * 60); t <= last; t += 60) {
    if (WallMinutes(t) >= target) {
      return t;
    }
  }
  return now + static_cast<std::time_t>(target - wallNow) * 60;  // a clock that stood still
}

BlockForDialog::BlockForDialog(const std::vector<std::string>& websites, QWidget* parent,
                               const platform::Clock& clock)
    : QDialog(parent), clock_(clock), websiteCount_(websites.size()) {
  setObjectName("blockForDialog");
  CreateControls(websites);
  // The preset choice is checked before the signals are connected, so the end line has to be
  // filled once by hand.
  UpdateEndText();
}

BlockForDialog::~BlockForDialog() = default;

void BlockForDialog::CreateControls(const std::vector<std::string>& websites) {
  const platform::DialogUnits du =
      platform::SetUpTemplateWindow(*this, tr(kBlockForCaption), kWidth, kHeight);
  const int inner = kWidth - 2 * kMargin;

  auto* banner = new QLabel(this);
  banner->setObjectName("bannerPicture");
  banner->setGeometry(du.Rect(0, 0, kWidth, 32));
  banner->setPixmap(
      BannerPixmap(kBannerBitmap, banner->size(), banner->devicePixelRatioF(), banner->palette()));

  auto* heading = new QLabel(this);
  heading->setObjectName("websitesLabel");
  heading->setGeometry(du.Rect(kMargin, 38, inner, 11));
  schedule_dialogs::ShowWebsiteNames(*heading, websites);

  auto* intro = new QLabel(tr("How long to block:"), this);
  intro->setObjectName("introLabel");
  intro->setGeometry(du.Rect(kMargin, 52, inner, 10));

  const auto choice = [&](const QString& text, const char* name, int y, int width) {
    auto* button = new QRadioButton(text, this);
    button->setObjectName(name);
    button->setGeometry(du.Rect(kChoiceLeft, y, width, 12));
    return button;
  };
  minutes25_ = choice(tr("2&5 minutes"), "minutes25Choice", 65, inner - kChoiceLeft);
  hours2_ = choice(tr("&2 hours"), "hours2Choice", 78, inner - kChoiceLeft);
  forChoice_ = choice(tr("&For"), "forChoice", 92, kChoiceWidth);
  amount_ = new QSpinBox(this);
  amount_->setObjectName("amountSpin");
  amount_->setRange(1, kMaxAmount);
  amount_->setValue(kDefaultAmount);
  amount_->setAccessibleName(tr("How many minutes or hours"));
  amount_->setGeometry(du.Rect(kFieldLeft, 91, 40, 14));
  unit_ = new QComboBox(this);
  unit_->setObjectName("unitCombo");
  unit_->addItem(tr("minutes"));
  unit_->addItem(tr("hours"));
  unit_->setAccessibleName(tr("Minutes or hours"));
  unit_->setGeometry(du.Rect(kFieldLeft + 44, 91, 60, 14));
  untilChoice_ = choice(tr("&Until"), "untilChoice", 108, kChoiceWidth);
  until_ = new QTimeEdit(this);
  until_->setObjectName("untilEdit");
  until_->setDisplayFormat(QStringLiteral("HH:mm"));
  until_->setWrapping(true);
  until_->setAccessibleName(tr("Time of day"));
  until_->setGeometry(du.Rect(kFieldLeft, 107, 40, 14));
  // The first whole hour at least an hour away.
  const std::time_t now = Now();
  // Adds an hour, then rounds up to a whole hour. At 16:20 this is 17:20, or minute 1040, and
  // (1040 + 59) / 60 gives 18. At 22:30 it is 23:30, which rounds to 24 and wraps to 0, midnight.
  const int inAnHour = static_cast<int>((WallMinutes(now) + 60) % kMinutesPerDay);
  const int hour = ((inAnHour + 59) / 60) % 24;
  until_->setTime(QTime(hour, 0));

  choices_ = new QButtonGroup(this);
  // The button ids are the Choice values, which lets CurrentChoice cast the checked id straight
  // back.
  choices_->addButton(minutes25_, static_cast<int>(Choice::k25Minutes));
  choices_->addButton(hours2_, static_cast<int>(Choice::k2Hours));
  choices_->addButton(forChoice_, static_cast<int>(Choice::kFor));
  choices_->addButton(untilChoice_, static_cast<int>(Choice::kUntil));
  minutes25_->setChecked(true);

  endLine_ = new QLabel(this);
  endLine_->setObjectName("endLabel");
  // Keeps the label from interpreting translated text as markup.
  endLine_->setTextFormat(Qt::PlainText);
  endLine_->setGeometry(du.Rect(kChoiceLeft, 127, kWidth - kMargin - kChoiceLeft, 10));

  schedule_dialogs::EtchedLine(this, du.Rect(kMargin, 141, inner, 1));
  lock_ = new QCheckBox(tr("&Lock"), this);
  lock_->setObjectName("lockBox");
  lock_->setGeometry(du.Rect(kMargin, 147, inner, 12));
  lockNote_ = new QLabel(tr(websites.size() == 1 ? kNoteOne : kNoteMany), this);
  lockNote_->setObjectName("lockNote");
  lockNote_->setWordWrap(true);
  lockNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lockNote_->setGeometry(du.Rect(kMargin + 12, 161, inner - 12, 26));
  // The note is a separate label, so its text is attached to the box for screen readers as well.
  lock_->setAccessibleDescription(lockNote_->text());

  schedule_dialogs::EtchedLine(this, du.Rect(kMargin, 191, inner, 1));
  ok_ = schedule_dialogs::OkButton(this, du.Rect(kWidth / 2 - 72, 198, 66, 21),
                                   tr("Block the websites"));
  cancel_ = schedule_dialogs::CancelButton(this, du.Rect(kWidth / 2 + 6, 198, 66, 21),
                                           tr("Close it without blocking"));

  // Each call places its second widget directly after its first, so the chain is built from the
  // top down.
  setTabOrder(minutes25_, hours2_);
  setTabOrder(hours2_, forChoice_);
  setTabOrder(forChoice_, amount_);
  setTabOrder(amount_, unit_);
  setTabOrder(unit_, untilChoice_);
  setTabOrder(untilChoice_, until_);
  setTabOrder(until_, lock_);
  setTabOrder(lock_, ok_);
  setTabOrder(ok_, cancel_);

  // Typing into a choice's fields, or entering them, chooses it.
  connect(amount_, &QSpinBox::valueChanged, this, [this] { forChoice_->setChecked(true); });
  // These connections come after the fields got their initial values; made earlier, setting those
  // values would have moved the choice away from 25 minutes.
  connect(unit_, &QComboBox::currentIndexChanged, this, [this] { forChoice_->setChecked(true); });
  connect(until_, &QTimeEdit::timeChanged, this, [this] { untilChoice_->setChecked(true); });
  for (QWidget* field : {static_cast<QWidget*>(amount_), static_cast<QWidget*>(unit_),
                         static_cast<QWidget*>(until_)}) {
    field->installEventFilter(this);
  }
  // Qt calls slots in the order they were connected, so a changed field has already switched the
  // choice when its UpdateEndText runs.
  connect(choices_, &QButtonGroup::idToggled, this, [this] { UpdateEndText(); });
  connect(amount_, &QSpinBox::valueChanged, this, [this] { UpdateEndText(); });
  connect(unit_, &QComboBox::currentIndexChanged, this, [this] { UpdateEndText(); });
  connect(until_, &QTimeEdit::timeChanged, this, [this] { UpdateEndText(); });
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

  refresh_ = new QTimer(this);
  // Only configured here; showEvent starts the timer and hideEvent stops it.
  refresh_->setInterval(kRefreshMs);
  connect(refresh_, &QTimer::timeout, this, [this] { UpdateEndText(); });
}

std::time_t BlockForDialog::Now() const {
  return std::chrono::system_clock::to_time_t(clock_.WallNow());
}

BlockForDialog::Choice BlockForDialog::CurrentChoice() const {
  // A button is always checked: one is set at creation, and an exclusive group doesn't let the
  // user clear it.
  return static_cast<Choice>(choices_->checkedId());
}

// The first three choices add elapsed seconds, so a clock change doesn't alter their length: 45
// minutes add 2700. The largest amount, 999 hours, adds 3,596,400. Only kUntil leaves the switch
// and depends on the local wall clock.
std::time_t BlockForDialog::EndTimeFrom(std::time_t now) const {
  switch (CurrentChoice()) {
    case Choice::k25Minutes:
      return now + 25 * 60;
    case Choice::k2Hours:
      return now + 2 * 60 * 60;
    case Choice::kFor:
      return now + static_cast<std::time_t>(amount_->value()) *
                       (unit_->currentIndex() == 0 ? 60 : 60 * 60);
    case Choice::kUntil:
      break;
  }
  const QTime time = until_->time();
  return NextWallClockTime(now, time.hour() * 60 + time.minute());
}

std::time_t BlockForDialog::EndTime() const {
  // Once accepted, the stored end is returned, so a caller asking later gets the moment the user
  // agreed to rather than one that moved on with the clock.
  return acceptedEnd_ ? *acceptedEnd_ : EndTimeFrom(Now());
}

bool BlockForDialog::Locked() const {
  return lock_->isChecked();
}

QString BlockForDialog::EndText() const {
  return endLine_->text();
}

void BlockForDialog::UpdateEndText() {
  // One clock reading serves both the end and the today or tomorrow wording, so they can't
  // disagree around midnight.
  const std::time_t now = Now();
  endLine_->setText(tr("Blocked until %1").arg(WhenText(EndTimeFrom(now), now)));
}

void BlockForDialog::accept() {
  const std::time_t now = Now();
  // Computed once, before the question. However long the user takes to answer, the end stored
  // below is the one the question named.
  const std::time_t end = EndTimeFrom(now);
  UpdateEndText();
  // Exactly 24 hours asks nothing; 25 hours does. Without the lock no length needs confirming.
  if (Locked() && end - now > kDay) {
    // Translated before %1 is filled in, because the lookup needs the text as it was written.
    const std::string question = platform::FillMessage(
        platform::TranslateMessage(websiteCount_ == 1 ? kLongLockOne : kLongLockMany),
        {WhenText(end, now).toStdString()});
    if (platform::ShowMessage(static_cast<const QWidget*>(this), question,
                              platform::MessageIcon::Warning,
                              platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
      // Leaving without calling QDialog::accept keeps the window open with the choices intact.
      return;
    }
  }
  // Stored before the base call, which emits accepted and finished: a slot calling EndTime already
  // gets the fixed value.
  acceptedEnd_ = end;
  QDialog::accept();
}

// Focus alone changes no value, so valueChanged and its like would miss a user who enters a field
// and keeps what it shows. The event is passed on, so the field still handles its focus normally.
bool BlockForDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == amount_ || watched == unit_) {
      forChoice_->setChecked(true);
    } else if (watched == until_) {
      untilChoice_->setChecked(true);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void BlockForDialog::paintEvent(QPaintEvent* event) {
  // The window is marked as painting itself opaquely, so this has to cover the whole exposed area.
  background_.Paint(*this, *event);
}

void BlockForDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) {
    // A dialog shown again must follow its controls, not the end accepted the time before.
    acceptedEnd_.reset();
    UpdateEndText();
    refresh_->start();
    // Focus goes to the radio button, since focusing a field would run the event filter and could
    // change the choice.
    choices_->checkedButton()->setFocus(Qt::OtherFocusReason);
  }
}

void BlockForDialog::hideEvent(QHideEvent* event) {
  // A hide by the window system, such as minimising, leaves the timer running, matching showEvent,
  // which doesn't restart it for such events.
  if (!event->spontaneous()) {
    refresh_->stop();
  }
  QDialog::hideEvent(event);
}
