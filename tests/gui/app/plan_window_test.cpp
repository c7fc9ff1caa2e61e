// The main window and the plan on the offscreen platform: Schedule… and Block for… from the list's
// menu, the list's "Blocked until" and its marks, every way the window offers to lift a lock
// refused with the lock's message, the window applying an edge itself while it runs, and the
// traces of what a lock could not stop. A scratch hosts file, settings.db and plan folder; a
// manual clock in Berlin's time zone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/hosts/hosts_backend.h"
#include "core/platform/paths.h"
#include "core/schedule/plan_store.h"
#include "gui/app/hosts_bar.h"
#include "gui/app/main_layout.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/app/website_table_model.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/shade_button.h"
#include "gui/login/login_dlg.h"
#include "gui/schedule/block_for_dlg.h"
#include "gui/schedule/schedule_dlg.h"
#include "gui/settings/settings_dlg.h"
#include "manual_clock.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

struct BerlinTime : ::testing::Environment {
  void SetUp() override {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
};
[[maybe_unused]] ::testing::Environment* const kBerlin =
    ::testing::AddGlobalTestEnvironment(new BerlinTime);

// Wednesday 13 January 2027, 10:20:30 in Berlin.
constexpr std::time_t kWednesday = 1799832030;
// 17:00 that day, and 09:00 the next.
constexpr std::time_t kWednesday1700 = kWednesday + 6 * 3600 + 39 * 60 + 30;
constexpr std::time_t kThursday0900 = kWednesday1700 + 16 * 3600;
constexpr const char* kPassword = "Open Sesame 42";
const std::string kForeign = "127.0.0.1 localhost\n";
const std::string kFocusLocked =
    "Focus is locked until 10:45: it stays blocked until then, whoever asks. Nothing has been "
    "changed.";

// Runs act on the first modal window of type Dialog once it is shown (a window's exec() waits
// for it meanwhile).
template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(*dialog);
    }
  });
  timer->start();
}

// The backend of the window and of "the system's timer": the scratch hosts file, written as root,
// by the manual clock.
std::unique_ptr<HostsFileBackend> ScratchBackend(const std::string& hosts, const ManualClock& clock,
                                                 int* applies = nullptr) {
  class Counting : public HostsFileBackend {
   public:
    Counting(const std::string& hosts, int* applies)
        : HostsFileBackend(hosts, SectionOptions{}), applies_(applies) {}
    HostsRewriteResult ApplyPlan(bool guardOnly) override {
      if (applies_ != nullptr) {
        ++*applies_;
      }
      return HostsFileBackend::ApplyPlan(guardOnly);
    }

   private:
    int* applies_;
  };
  auto backend = std::make_unique<Counting>(hosts, applies);
  const auto now = [&clock] { return std::chrono::system_clock::to_time_t(clock.WallNow()); };
  backend->SetNow(now, [now] {
    return schedule::BootClock{"test-boot", now() - kWednesday + 100};
  });
  return backend;
}

class PlanWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "the window writes the scratch hosts file itself as root";
    }
    previousPause_ = SettingsDlg::SetAnimationPause([](int) {});
    hosts_ = dir_.File("hosts");
    WriteFileBytes(hosts_, kForeign);
    platform::SetHostsBackupDir(dir_.File("state"));
    clock_.Advance(std::chrono::seconds(kWednesday));
    SettingsData settings;
    settings.SetSettingsFilePath(dir_.File("settings.db"));
    settings.InitBuiltinSiteNames();
    settings.ReadSettingsFromFile();
    ASSERT_EQ(settings.AddWebsiteListToFile("Focus", "focus.example"), 1);
    if (WithPassword()) {
      ASSERT_EQ(settings.SaveLoginPassword(kPassword), PasswordSaveResult::kSaved);
    }
  }
  void TearDown() override {
    dlg_.reset();
    platform::SetHostsBackupDir("");
    SettingsDlg::SetAnimationPause(previousPause_);
  }
  virtual bool WithPassword() const { return false; }

  // The window as the program starts it, after the login when a password is set.
  void Start() {
    dlg_ = std::make_unique<CQuillmereDlg>();
    dlg_->Settings().SetSettingsFilePath(dir_.File("settings.db"));
    dlg_->SetBackend(ScratchBackend(hosts_, clock_, &windowApplies_));
    dlg_->SetClock(clock_);
    if (WithPassword()) {
      WhenShown<CLoginDlg>([](CLoginDlg& login) {
        auto* field = login.findChild<QLineEdit*>("passwordEdit");
        QTest::keyClicks(field, kPassword);
        QTest::keyClick(field, Qt::Key_Return);
      });
    }
    dlg_->OnInitDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
  }

  std::time_t Now() const { return std::chrono::system_clock::to_time_t(clock_.WallNow()); }
  void MoveTo(std::time_t at) { clock_.Advance(std::chrono::seconds(at - Now())); }
  int Row(const std::string& name) {
    for (int r = 0; r < dlg_->Table().RowCount(); ++r) {
      if (dlg_->Table().Name(r) == name) {
        return r;
      }
    }
    ADD_FAILURE() << name;
    return 0;
  }
  void Select(std::initializer_list<const char*> names) {
    dlg_->WebsiteList().clearSelection();
    for (const char* name : names) {
      dlg_->WebsiteList().SetItemSelected(Row(name), true);
    }
  }
  bool Blocked(const std::string& name) { return dlg_->Table().IsBlocked(Row(name)); }
  QString Shown(const std::string& name, int role = Qt::DisplayRole) {
    QAbstractItemModel* model = dlg_->WebsiteList().model();
    return model->data(model->index(Row(name), kColumnStatus), role).toString();
  }
  bool InHostsFile(const std::string& host) {
    return ReadFileBytes(hosts_).find("0.0.0.0 " + host + "\n") != std::string::npos;
  }

  // Block for… from the list's menu on the selected websites: 25 minutes, locked or not.
  void BlockFor25Minutes(bool lock) {
    WhenShown<BlockForDialog>([lock](BlockForDialog& blockFor) {
      blockFor.findChild<QRadioButton*>("minutes25Choice")->click();
      blockFor.findChild<QCheckBox*>("lockBox")->setChecked(lock);
      blockFor.accept();
    });
    dlg_->MenuAction(kCmdBlockFor)->trigger();
    dlg_->WaitForBlockingWorker();
  }
  // Schedule… from the list's menu: one period, Monday to Friday 09:00 to 17:00.
  void ScheduleWorkingHours() {
    WhenShown<ScheduleDialog>([](ScheduleDialog& schedule) {
      schedule.ClearSchedule();
      schedule.AddPeriod();
      schedule.accept();
    });
    dlg_->MenuAction(kCmdSchedule)->trigger();
    dlg_->WaitForBlockingWorker();
  }

  ScratchDir dir_;
  std::string hosts_;
  ManualClock clock_;
  MessageRecorder messages_;
  int windowApplies_ = 0;
  std::unique_ptr<CQuillmereDlg> dlg_;
  SettingsDlg::AnimationPause previousPause_;
};

}  // namespace

TEST_F(PlanWindowTest, TheListShowsTimedBlocksLocksAndSchedules) {
  Start();
  Select({"Focus"});
  BlockFor25Minutes(true);
  ASSERT_EQ(messages_.Texts(),
            std::vector<std::string>{"Blocked and locked until 10:45: no one can unblock these "
                                     "websites through the program before then."});
  EXPECT_TRUE(InHostsFile("focus.example"));
  // The table keeps its own status: sorting, copies and reports say "Blocked".
  EXPECT_EQ(dlg_->Table().Cell(Row("Focus"), kColumnStatus), kStatusBlocked);
  EXPECT_EQ(Shown("Focus"), "Blocked until 10:45 (locked)");
  EXPECT_EQ(Shown("Focus", Qt::ToolTipRole),
            "Locked until 10:45: no one can unblock it in Hostgarde before then");

  messages_.Clear();
  Select({"Twitch", "Hulu"});
  BlockFor25Minutes(false);
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"Blocked until 10:45."});
  EXPECT_EQ(Shown("Twitch"), "Blocked until 10:45");
  EXPECT_EQ(Shown("Hulu"), "Blocked until 10:45");
  EXPECT_EQ(Shown("Hulu", Qt::ToolTipRole), "Blocked until 10:45, then unblocked by itself");

  messages_.Clear();
  Select({"Reddit"});
  ScheduleWorkingHours();
  EXPECT_EQ(messages_.Texts(),
            std::vector<std::string>{"The schedule is set: Mon-Fri 09:00-17:00."});
  EXPECT_TRUE(Blocked("Reddit"));  // 10:20 is inside it
  EXPECT_EQ(Shown("Reddit"), "Blocked (scheduled)");
  EXPECT_EQ(Shown("Reddit", Qt::ToolTipRole), "Schedule: Mon-Fri 09:00-17:00");
  // A website the plan holds nothing of shows its status alone.
  EXPECT_EQ(Shown("YouTube"), "Not Blocked");
  EXPECT_EQ(Shown("YouTube", Qt::ToolTipRole), "");
  EXPECT_TRUE(dlg_->HostsFileBar()->isHidden()) << dlg_->HostsFileBar()->Text().toStdString();

  // Past their ends (the window applies them) the marks go; the schedule's stays.
  MoveTo(kWednesday + 14 * 3600);  // 00:20:30 on Thursday
  dlg_->RefreshListStatus();
  QTRY_COMPARE_WITH_TIMEOUT(Shown("Reddit"), QString("Not Blocked (scheduled)"), 10000);
  QTRY_VERIFY(!dlg_->IsBlockingWorkerRunning());
  EXPECT_EQ(Shown("Focus"), "Not Blocked");
  EXPECT_EQ(Shown("Hulu"), "Not Blocked");
  EXPECT_EQ(Shown("Hulu", Qt::ToolTipRole), "");
}

// Block for… holds a lock; every way the window has to lift it is refused with the lock's
// message, also for a user who logged in with the program's password, and the hosts file stays.
class LockedWindowTest : public PlanWindowTest {
 protected:
  bool WithPassword() const override { return true; }
};

TEST_F(LockedWindowTest, EveryWayToLiftALockIsRefusedWithItsEnd) {
  Start();
  Select({"Focus"});
  BlockFor25Minutes(true);
  ASSERT_TRUE(InHostsFile("focus.example"));
  const std::string locked = ReadFileBytes(hosts_);

  const auto inSettings = [this](std::function<void(SettingsDlg&)> act) {
    WhenShown<SettingsDlg>([act](SettingsDlg& settings) {
      settings.WebsiteList().SetItemSelected(0, true);  // Focus, the one custom website
      act(settings);
      settings.reject();
    });
    dlg_->OnCommand(kIdSettings);
    dlg_->WaitForBlockingWorker();
  };
  const auto fromHostsMenu = [this](const char* action) {
    messages_.AnswerNext(platform::MessageAnswer::Yes);
    dlg_->HostsFileMenu()->findChild<QAction*>(action)->trigger();
    dlg_->WaitForBlockingWorker();
  };
  const struct {
    const char* way;
    std::function<void()> act;
  } kWays[] = {
      {"Unblock",
       [&] {
         Select({"Focus"});
         dlg_->OnCommand(kIdUnblock);
         dlg_->WaitForBlockingWorker();
       }},
      {"Unblock All",
       [&] {
         dlg_->OnCommand(kIdUnblockAll);
         dlg_->WaitForBlockingWorker();
       }},
      {"Settings: Edit", [&] { inSettings([](SettingsDlg& s) { s.OnEditWebsite(); }); }},
      {"Settings: Remove", [&] { inSettings([](SettingsDlg& s) { s.RemoveWebsiteFromList(); }); }},
      {"Hosts File: Remove", [&] { fromHostsMenu("removeHostsSectionAction"); }},
      {"Hosts File: Restore", [&] { fromHostsMenu("restoreHostsFileAction"); }},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.way);
    messages_.Clear();
    way.act();
    const std::vector<std::string> texts = messages_.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), kFocusLocked);
    EXPECT_EQ(ReadFileBytes(hosts_), locked);
    EXPECT_TRUE(Blocked("Focus"));
    EXPECT_EQ(Shown("Focus"), "Blocked until 10:45 (locked)");
  }
  // Nothing was loaded for editing, and the website is still there.
  SettingsDlg* settings = dlg_->SettingsWindow();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->AddButtonCaption(), "Add Website");
  EXPECT_EQ(dlg_->Settings().customSiteCount, 1u);

  // A schedule cannot lift it: the Schedule window still opens, and the website stays blocked.
  messages_.Clear();
  Select({"Focus"});
  WhenShown<ScheduleDialog>([](ScheduleDialog& schedule) {
    schedule.AddPeriod();
    schedule.accept();
  });
  dlg_->MenuAction(kCmdSchedule)->trigger();
  dlg_->WaitForBlockingWorker();
  EXPECT_EQ(messages_.Texts(),
            std::vector<std::string>{"The schedule is set: Mon-Fri 09:00-17:00."});
  EXPECT_TRUE(Blocked("Focus"));
  EXPECT_TRUE(InHostsFile("focus.example"));
  EXPECT_EQ(Shown("Focus"), "Blocked until 10:45 (locked, scheduled)");
}

TEST_F(PlanWindowTest, TheSettingsWindowSchedulesTheSelectedWebsite) {
  Start();
  WhenShown<SettingsDlg>([](SettingsDlg& settings) {
    EXPECT_FALSE(settings.ScheduleButton()->isEnabled());  // nothing selected
    settings.WebsiteList().SetItemSelected(0, true);
    ASSERT_TRUE(settings.ScheduleButton()->isEnabled());
    QDir().mkpath(HG_SCREENSHOT_DIR);
    EXPECT_TRUE(settings.grab().save(QString(HG_SCREENSHOT_DIR) + "/settings-window-schedule.png"));
    WhenShown<ScheduleDialog>([](ScheduleDialog& schedule) {
      schedule.AddPeriod();
      schedule.accept();
    });
    QTest::mouseClick(settings.ScheduleButton(), Qt::LeftButton);
    settings.reject();
  });
  dlg_->OnCommand(kIdSettings);
  dlg_->WaitForBlockingWorker();
  EXPECT_EQ(messages_.Texts(),
            std::vector<std::string>{"The schedule is set: Mon-Fri 09:00-17:00."});
  EXPECT_TRUE(Blocked("Focus"));
  EXPECT_TRUE(InHostsFile("focus.example"));
  EXPECT_EQ(Shown("Focus"), "Blocked (scheduled)");
}

// No system timer runs here: the window applies the edge itself, and the list follows it with no
// bar of disagreement.
TEST_F(PlanWindowTest, TheWindowAppliesAnEdgeWhileItRuns) {
  Start();
  Select({"Focus"});
  ScheduleWorkingHours();
  ASSERT_TRUE(Blocked("Focus"));
  // Another website blocked by hand stays so across the edges.
  Select({"Twitch"});
  dlg_->OnCommand(kIdBlock);
  dlg_->WaitForBlockingWorker();
  ASSERT_TRUE(InHostsFile("twitch.tv"));
  messages_.Clear();
  EXPECT_EQ(dlg_->PlanEdge(), kWednesday1700);
  EXPECT_TRUE(dlg_->PlanTimer()->isActive());

  // A second before the edge the timer is set again, for a moment after it.
  MoveTo(kWednesday1700 - 1);
  dlg_->OnOK();
  ASSERT_TRUE(dlg_->PlanTimer()->isActive());
  EXPECT_LE(dlg_->PlanTimer()->remainingTime(), (1 + kPlanEdgeGraceSeconds) * 1000);
  MoveTo(kWednesday1700 + kPlanEdgeGraceSeconds);
  QTRY_VERIFY_WITH_TIMEOUT(!Blocked("Focus"), 10000);
  QTRY_VERIFY(!dlg_->IsBlockingWorkerRunning());
  EXPECT_EQ(windowApplies_, 1);
  EXPECT_FALSE(InHostsFile("focus.example"));
  EXPECT_TRUE(dlg_->HostsFileBar()->isHidden());
  EXPECT_EQ(Shown("Focus"), "Not Blocked (scheduled)");
  EXPECT_EQ(dlg_->PlanEdge(), kThursday0900);

  // The next morning's edge blocks it again: its lines now stand after the other website's, which
  // is no disagreement either.
  MoveTo(kThursday0900 - 1);
  dlg_->OnOK();
  MoveTo(kThursday0900 + kPlanEdgeGraceSeconds);
  QTRY_VERIFY_WITH_TIMEOUT(Blocked("Focus"), 10000);
  QTRY_VERIFY(!dlg_->IsBlockingWorkerRunning());
  EXPECT_EQ(windowApplies_, 2);
  EXPECT_TRUE(InHostsFile("focus.example"));
  EXPECT_TRUE(InHostsFile("twitch.tv"));
  EXPECT_TRUE(Blocked("Twitch"));
  EXPECT_TRUE(dlg_->HostsFileBar()->isHidden()) << dlg_->HostsFileBar()->Text().toStdString();
  EXPECT_EQ(Shown("Focus"), "Blocked (scheduled)");
  // Nothing was said of the edges.
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{});
}

// With a system timer that applies the edge on time, the window follows what it wrote and does not
// apply it again.
TEST_F(PlanWindowTest, AnEdgeTheSystemAppliedIsFollowedNotRepeated) {
  Start();
  Select({"Focus"});
  ScheduleWorkingHours();
  MoveTo(kWednesday1700 - 1);
  dlg_->OnOK();
  MoveTo(kWednesday1700);
  ASSERT_EQ(ScratchBackend(hosts_, clock_)->ApplyPlan(false), HostsRewriteResult::Done);
  ASSERT_FALSE(InHostsFile("focus.example"));
  // The hosts file's watch takes the edge in: never a disagreement.
  QTRY_VERIFY_WITH_TIMEOUT(!Blocked("Focus"), 5000);
  EXPECT_TRUE(dlg_->HostsFileBar()->isHidden());
  MoveTo(kWednesday1700 + kPlanEdgeGraceSeconds);
  QTRY_COMPARE_WITH_TIMEOUT(dlg_->PlanEdge(), std::optional<std::time_t>(kThursday0900), 10000);
  EXPECT_EQ(windowApplies_, 0);
  EXPECT_TRUE(dlg_->HostsFileBar()->isHidden());
}

// An edge that passed while the window was closed, and nothing applied it, is applied at start.
TEST_F(PlanWindowTest, AnEdgeMissedWhileClosedIsAppliedAtStart) {
  Start();
  Select({"Focus"});
  ScheduleWorkingHours();
  dlg_.reset();
  MoveTo(kWednesday1700 + 3600);
  Start();
  QTRY_VERIFY_WITH_TIMEOUT(!InHostsFile("focus.example"), 10000);
  QTRY_VERIFY(!dlg_->IsBlockingWorkerRunning());
  EXPECT_FALSE(Blocked("Focus"));
  EXPECT_EQ(windowApplies_, 1);
  EXPECT_EQ(dlg_->PlanEdge(), kThursday0900);
  EXPECT_TRUE(dlg_->HostsFileBar()->isHidden());
}

// What a lock could not stop is told once: at start those of the last week, later each new one.
TEST_F(PlanWindowTest, TracesAreToldOnceEach) {
  schedule::Plan plan;
  plan.appliedAt = kWednesday;
  plan.traces = {{kWednesday - 8 * 24 * 3600, schedule::kTraceSectionChanged, "Focus"},
                 {kWednesday - 24 * 3600, schedule::kTraceClockChanged, "Focus"}};
  std::string error;
  ASSERT_TRUE(schedule::StorePlan(plan, error)) << error;
  Start();
  QTRY_COMPARE(messages_.Texts(),
               std::vector<std::string>{"While Focus was locked, the clock was set ahead of the "
                                        "time that passed (found at 2027-01-12 10:20); the lock "
                                        "kept its end."});
  EXPECT_EQ(messages_.Messages().back().icon, platform::MessageIcon::Warning);

  Select({"Focus"});
  BlockFor25Minutes(true);
  messages_.Clear();
  // Another program takes the lines out; the system's guard puts them back and leaves a trace;
  // the window hears of it through the hosts file.
  MoveTo(kWednesday + 60);
  WriteFileBytes(hosts_, kForeign);
  ASSERT_EQ(ScratchBackend(hosts_, clock_)->ApplyPlan(true), HostsRewriteResult::Done);
  ASSERT_TRUE(InHostsFile("focus.example"));
  QTRY_COMPARE_WITH_TIMEOUT(
      messages_.Texts(),
      std::vector<std::string>{"While Focus was locked, its lines in the hosts file were changed "
                               "(by hand, by another program or from another system); this was "
                               "found at 10:21 and they were put back."},
      5000);
  // Read again, it is not told again.
  dlg_->RefreshListStatus();
  QCoreApplication::processEvents();
  EXPECT_EQ(messages_.Texts().size(), 1u);
  EXPECT_TRUE(dlg_->HostsFileBar()->isHidden());
}

namespace {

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
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
  return p;
}

}  // namespace

// The list with a scheduled, a timed and a locked website and the menu of the locked one open, as
// the user guide shows it (saved under screenshots/).
class ListPicture : public PlanWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ListPicture, WithTheMenuOpen) {
  const bool dark = GetParam();
  const QPalette before = QApplication::palette();
  QApplication::setPalette(dark ? DarkPalette() : LightPalette());
  Start();
  dlg_->setWindowState(Qt::WindowNoState);
  dlg_->resize(1100, 640);
  Select({"Focus"});
  BlockFor25Minutes(true);
  Select({"Hulu"});
  BlockFor25Minutes(false);
  Select({"Facebook"});
  ScheduleWorkingHours();
  dlg_->StopHostsCheckWorker();
  Select({"Focus"});
  QApplication::processEvents();
  EXPECT_TRUE(dlg_->HostsFileBar()->isHidden());

  // The menu where a right click on the locked website's domains opens it, clear of the statuses.
  const QRect cell = dlg_->WebsiteList().visualRect(
      dlg_->WebsiteList().model()->index(Row("Focus"), kColumnDomains));
  dlg_->OnRightClickList(
      dlg_->WebsiteList().viewport()->mapToGlobal(cell.topLeft() + QPoint(60, cell.height() / 2)));
  QMenu* menu = dlg_->ContextMenu();
  QTRY_VERIFY(menu->isVisible());
  QImage shot = dlg_->grab().toImage();
  {
    QPainter painter(&shot);
    painter.drawPixmap(menu->pos() - dlg_->mapToGlobal(QPoint(0, 0)), menu->grab());
  }
  menu->hide();
  QDir().mkpath(HG_SCREENSHOT_DIR);
  EXPECT_TRUE(shot.save(QString(HG_SCREENSHOT_DIR) +
                        (dark ? "/schedules-list-dark.png" : "/schedules-list.png")));
  dlg_.reset();
  QApplication::setPalette(before);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ListPicture, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
