// Pictures of the windows at the desktop sizes the program is made for, saved under the build
// tree for a look (screenshots/). They also check that nothing is cut off.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <string>

#include "core/hosts/hosts_backend.h"
#include "gui/app/about_dlg.h"
#include "gui/app/main_layout.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/hyperlink.h"
#include "gui/controls/shade_button.h"
#include "gui/login/login_dlg.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

// The commands' rewrites keep their backups in a scratch folder, not in the build's.
[[maybe_unused]] ::testing::Environment* const kScratchBackups =
    ::testing::AddGlobalTestEnvironment(new ScratchBackups);

QString ShotPath(const char* name) {
  QDir().mkpath(HG_SCREENSHOT_DIR);
  return QString(HG_SCREENSHOT_DIR) + "/" + name;
}

// Every text label and button shows its whole text.
void ExpectTextsFit(QWidget& window) {
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) {
      continue;
    }
    const QSize need = label->wordWrap() ? label->fontMetrics()
                                               .boundingRect(QRect(0, 0, label->width(), 10000),
                                                             Qt::TextWordWrap, label->text())
                                               .size()
                                         : label->fontMetrics().size(0, label->text());
    EXPECT_GE(label->width(), need.width()) << label->objectName().toStdString();
    EXPECT_GE(label->height(), need.height()) << label->objectName().toStdString();
    EXPECT_TRUE(window.rect().contains(label->geometry())) << label->objectName().toStdString();
  }
  for (CxShadeButton* button : window.findChildren<CxShadeButton*>()) {
    if (!button->isVisible()) {
      continue;
    }
    const int iconRoom = button->HasIcon() ? button->IconBox().right() + 4 : 0;
    EXPECT_GE(button->width() - iconRoom, button->fontMetrics().horizontalAdvance(button->text()))
        << button->objectName().toStdString();
    EXPECT_TRUE(window.rect().contains(button->geometry())) << button->objectName().toStdString();
  }
}

TEST(Screenshots, MainWindowAtDesktopSizes) {
  ScratchDir dir;
  WriteFileBytes(dir.File("hosts"), "127.0.0.1 localhost\n");
  MessageRecorder messages;
  CQuillmereDlg dlg;
  dlg.Settings().SetSettingsFilePath(dir.File("settings.db"));
  dlg.SetBackend(std::make_unique<HostsFileBackend>(dir.File("hosts")));
  dlg.OnInitDialog();
  ASSERT_EQ(dlg.Settings().AddWebsiteListToFile("News Portal", "news.example,www.news.example"), 1);
  dlg.Settings().builtinSiteStatus[0] = 1;
  dlg.Settings().builtinSiteStatus[5] = 1;
  dlg.RefreshListStatus();
  // The hosts file blocks what the table shows, as after a blocking command: no bar.
  dlg.PerformBlockingOperation(BlockingMode::kReapply);
  dlg.RefreshListStatus();
  dlg.WebsiteList().SetItemSelected(3, true);
  // The line under the list after a check of what the two blocked websites stand for.
  VerifyReport check;
  check.websites = 2;
  check.names = 17;
  dlg.ShowHostsCheck(check);
  dlg.setWindowState(Qt::WindowNoState);
  for (QSize size : {QSize(1280, 800), QSize(1920, 1080), QSize(760, 580)}) {
    dlg.resize(size);
    QApplication::processEvents();
    ASSERT_EQ(dlg.size(), size);
    ExpectTextsFit(dlg);
    const std::string name = "main-window-" + std::to_string(size.width()) + "x" +
                             std::to_string(size.height()) + ".png";
    EXPECT_TRUE(dlg.grab().save(ShotPath(name.c_str())));
  }
  // The line while a check runs.
  dlg.resize(1280, 800);
  dlg.ShowHostsCheckRunning();
  QApplication::processEvents();
  ExpectTextsFit(dlg);
  EXPECT_TRUE(dlg.grab().save(ShotPath("main-window-checking.png")));

  // The settings window, as the Settings command makes and shows it.
  SettingsDlg settings(dlg.Settings(), &dlg);
  settings.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
  ExpectTextsFit(settings);
  EXPECT_TRUE(settings.grab().save(ShotPath("settings-window.png")));
  settings.hide();
}

TEST(Screenshots, AboutBoxAndLoginWindow) {
  CAboutDlg about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  ExpectTextsFit(about);
  EXPECT_TRUE(about.grab().save(ShotPath("about-box.png")));

  CLoginDlg login(nullptr, "secret");
  login.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
  ExpectTextsFit(login);
  EXPECT_TRUE(login.grab().save(ShotPath("login-window.png")));
}

}  // namespace
