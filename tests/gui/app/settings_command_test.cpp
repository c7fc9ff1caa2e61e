// The Settings command end to end: the settings window opened from the main window's button,
// used with real mouse and key events, then the table and the hosts file following what changed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/hosts/hosts_backend.h"
#include "core/hosts/section.h"
#include "gui/app/blocking_state.h"
#include "gui/app/main_layout.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/shade_button.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

// The commands' rewrites keep their backups in a scratch folder, not in the build's.
[[maybe_unused]] ::testing::Environment* const kScratchBackups =
    ::testing::AddGlobalTestEnvironment(new ScratchBackups);

const std::string kForeign = "127.0.0.1 localhost\n";

class SettingsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    previousPause_ = SettingsDlg::SetAnimationPause([](int) {});
    hosts_ = dir_.File("hosts");
    WriteFileBytes(hosts_, kForeign);
    dlg_ = std::make_unique<CQuillmereDlg>();
    SettingsData& s = dlg_->Settings();
    s.SetSettingsFilePath(dir_.File("settings.db"));
    s.ReadSettingsFromFile();
    ASSERT_EQ(s.AddWebsiteListToFile("News", "news.example"), 1);
    ASSERT_EQ(s.AddWebsiteListToFile("Chess", "chess.example"), 1);
    dlg_->SetBackend(std::make_unique<HostsFileBackend>(hosts_));
    dlg_->OnInitDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
    // News is blocked to begin with.
    dlg_->Table().SetCell(MainRow("News"), kColumnPending, "Blocked");
    ASSERT_EQ(dlg_->PerformBlockingOperation(BlockingMode::kSaveStatuses), 1);
    ASSERT_NE(ReadFileBytes(hosts_).find("0.0.0.0 news.example"), std::string::npos);
  }

  void TearDown() override {
    g_bBlockingInProgress.store(false);
    dlg_.reset();
    SettingsDlg::SetAnimationPause(previousPause_);
  }

  int MainRow(const std::string& name) {
    for (int r = 0; r < dlg_->Table().RowCount(); ++r) {
      if (dlg_->Table().Name(r) == name) {
        return r;
      }
    }
    return -1;
  }

  // Clicks the Settings button; while the settings window is open, act runs in it, then the
  // window's Close button is clicked.
  void RunSettings(const std::function<void(SettingsDlg&)>& act) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ASSERT_NE(dlg_->SettingsWindow(), nullptr);
      SettingsDlg& s = *dlg_->SettingsWindow();
      ASSERT_TRUE(s.isVisible());
      act(s);
      QTest::mouseClick(s.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
      ran = true;
    });
    QTest::mouseClick(dlg_->Button(kIdSettings), Qt::LeftButton);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(dlg_->SettingsWindow()->isVisible());
    // The re-apply that the changes need runs on the worker, with its check.
    dlg_->WaitForBlockingWorker();
  }

  static int SettingsRow(SettingsDlg& s, const std::string& name) {
    CEnhancedListCtrl& list = s.WebsiteList();
    for (int r = 0; r < list.GetItemCount(); ++r) {
      if (list.GetItemText(r, 0, 1000) == " " + name) {
        return r;
      }
    }
    return -1;
  }
  static QPoint Centre(SettingsDlg& s, int row) {
    return s.WebsiteList().visualRect(s.WebsiteList().model()->index(row, 0)).center();
  }
  static void Type(QLineEdit* field, const std::string& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromStdString(text));
  }
  // Double click on the website, new name and list typed, Enter in the list field (= Update).
  static void Edit(SettingsDlg& s, const std::string& name, const std::string& newName,
                   const std::string& newList) {
    const int row = SettingsRow(s, name);
    ASSERT_GE(row, 0);
    QWidget* viewport = s.WebsiteList().viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, Centre(s, row));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, Centre(s, row));
    Type(s.findChild<QLineEdit*>("nameEdit"), newName);
    QLineEdit* domains = s.findChild<QLineEdit*>("domainsEdit");
    Type(domains, newList);
    QTest::keyClick(domains, Qt::Key_Return);
  }

  ScratchDir dir_;
  std::string hosts_;
  MessageRecorder messages_;
  std::unique_ptr<CQuillmereDlg> dlg_;
  SettingsDlg::AnimationPause previousPause_;
};

}  // namespace

TEST_F(SettingsCommand, ARelistedBlockedWebsiteGetsItsNewLines) {
  std::string dbAtClose;
  RunSettings([&](SettingsDlg& s) {
    Edit(s, "News", "News", "news.example,live.news.example");
    dbAtClose = ReadFileBytes(dir_.File("settings.db"));
  });
  const int row = MainRow("News");
  ASSERT_GE(row, 0);
  EXPECT_EQ(dlg_->Table().Cell(row, kColumnDomains), "news.example,live.news.example");
  EXPECT_EQ(dlg_->Table().Cell(row, kColumnStatus), "Blocked");
  EXPECT_EQ(ReadFileBytes(hosts_),
            kForeign + "\n" +
                BuildHostsSection("\n0.0.0.0 news.example\n0.0.0.0 live.news.example"
                                  "\n0.0.0.0 www.news.example"));
  // The re-apply does not save statuses.
  EXPECT_EQ(ReadFileBytes(dir_.File("settings.db")), dbAtClose);
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(SettingsCommand, ARemovedBlockedWebsiteLeavesTheSection) {
  messages_.AnswerNext(platform::MessageAnswer::Yes);  // the first removal asks
  RunSettings([&](SettingsDlg& s) {
    const int row = SettingsRow(s, "News");
    QTest::mouseClick(s.WebsiteList().viewport(), Qt::LeftButton, {}, Centre(s, row));
    s.ContextMenu().findChild<QAction*>("menu32781")->trigger();
  });
  EXPECT_EQ(MainRow("News"), -1);
  EXPECT_EQ(dlg_->Table().RowCount(), 31);
  EXPECT_EQ(ReadFileBytes(hosts_), kForeign + "\n" + BuildHostsSection(""));
}

TEST_F(SettingsCommand, RenamingOrAddingRebuildsTheTableOnly) {
  const std::string before = ReadFileBytes(hosts_);
  struct stat st {};
  ::stat(hosts_.c_str(), &st);
  const ino_t inode = st.st_ino;

  RunSettings([&](SettingsDlg& s) {
    Edit(s, "News", "Daily News", "news.example");
    QLineEdit* name = s.findChild<QLineEdit*>("nameEdit");
    Type(name, "Video");
    Type(s.findChild<QLineEdit*>("domainsEdit"), "video.example");
    QTest::mouseClick(s.findChild<QPushButton*>("addButton"), Qt::LeftButton);
  });
  EXPECT_EQ(MainRow("News"), -1);
  EXPECT_EQ(dlg_->Table().Cell(MainRow("Daily News"), kColumnStatus), "Blocked");
  EXPECT_EQ(MainRow("Video"), 0);  // the newest custom website stands at the top
  EXPECT_EQ(dlg_->Table().Cell(0, kColumnStatus), "Not Blocked");
  EXPECT_EQ(ReadFileBytes(hosts_), before);
  ::stat(hosts_.c_str(), &st);
  EXPECT_EQ(st.st_ino, inode);  // not even replaced by the same content
}

TEST_F(SettingsCommand, ClosingWithoutChangesTouchesNothing) {
  dlg_->Table().SetCell(0, kColumnPending, "marker");  // a rebuild would drop it
  const std::string before = ReadFileBytes(hosts_);
  RunSettings([](SettingsDlg&) {});
  EXPECT_EQ(dlg_->Table().Cell(0, kColumnPending), "marker");
  EXPECT_EQ(ReadFileBytes(hosts_), before);
}

TEST_F(SettingsCommand, RefusedWhileABlockingOperationRuns) {
  g_bBlockingInProgress.store(true);
  bool opened = false;
  QTimer::singleShot(0, [&] {
    opened = dlg_->SettingsWindow() != nullptr && dlg_->SettingsWindow()->isVisible();
    if (opened) {
      dlg_->SettingsWindow()->reject();
    }
  });
  dlg_->OpenSettings();
  // A settings window would have been shown (and the timer run) inside OpenSettings; a refusal
  // returns at once, and the timer runs with the next events.
  EXPECT_FALSE(opened);
  QCoreApplication::processEvents();
  EXPECT_FALSE(opened);
}
