// The windows on a scaled screen: run at the scale factors of QT_SCALE_FACTOR (1, 1.5 and 2) on a
// 1920 x 1080 screen. The main window never asks for more room than the screen has, and the
// pictures carry as many device pixels as the screen shows, so that they stay sharp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <string>

#include "core/hosts/hosts_backend.h"
#include "gui/app/about_dlg.h"
#include "gui/app/main_layout.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/controls/resources.h"
#include "gui/controls/shade_button.h"
#include "gui/login/login_dlg.h"
#include "gui/settings/settings_dlg.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

qreal ExpectedScale() {
  const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
  return scale.isEmpty() ? 1.0 : scale.toDouble();
}

std::string ScaleName() {
  return QString::number(ExpectedScale()).toStdString();
}

QString ShotPath(const std::string& name) {
  QDir().mkpath(HG_SCREENSHOT_DIR);
  return QString(HG_SCREENSHOT_DIR) + "/" + QString::fromStdString(name);
}

// A picture shown at its place in device pixels: as many as the widget's size times the ratio.
void ExpectSharp(const QPixmap& pixmap, QSize logicalSize, const char* what) {
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio) << what;
  EXPECT_EQ(pixmap.size(), (QSizeF(logicalSize) * ratio).toSize()) << what;
}

TEST(HiDpi, TheScreenIsTheOneAsked) {
  QScreen* screen = QGuiApplication::primaryScreen();
  EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), ExpectedScale());
  EXPECT_EQ(screen->geometry().size(), (QSizeF(1920, 1080) / ExpectedScale()).toSize());
}

TEST(HiDpi, TheMainWindowFitsTheScreenWithAllItsButtons) {
  ScratchDir dir;
  WriteFileBytes(dir.File("hosts"), "127.0.0.1 localhost\n");
  MessageRecorder messages;
  CQuillmereDlg dlg;
  dlg.Settings().SetSettingsFilePath(dir.File("settings.db"));
  dlg.SetBackend(std::make_unique<HostsFileBackend>(dir.File("hosts")));
  dlg.OnInitDialog();
  QApplication::processEvents();
  const QRect available = dlg.screen()->availableGeometry();
  EXPECT_LE(dlg.minimumWidth(), available.width());
  EXPECT_LE(dlg.minimumHeight(), available.height());
  EXPECT_TRUE(available.contains(dlg.geometry()))
      << "window " << dlg.width() << "x" << dlg.height();
  for (CxShadeButton* button : dlg.findChildren<CxShadeButton*>()) {
    if (button->isVisible()) {
      EXPECT_TRUE(dlg.rect().contains(button->geometry())) << button->objectName().toStdString();
    }
  }
  EXPECT_TRUE(dlg.grab().save(ShotPath("main-window-scale-" + ScaleName() + ".png")));
}

TEST(HiDpi, PicturesCarryTheScreensPixels) {
  CLoginDlg login(nullptr, "secret");
  login.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
  auto* banner = login.findChild<QLabel*>("bannerPicture");
  ExpectSharp(banner->pixmap(), banner->size(), "login banner");
  EXPECT_TRUE(login.grab().save(ShotPath("login-window-scale-" + ScaleName() + ".png")));

  CAboutDlg about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  auto* aboutBanner = about.findChild<QLabel*>("bannerPicture");
  ExpectSharp(aboutBanner->pixmap(), aboutBanner->size(), "About banner");

  // A button's icon is drawn from the picture at the painter's ratio.
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  const QPixmap icon = ResourceIcon(200).pixmap(QSize(20, 20), ratio);
  EXPECT_EQ(icon.size(), (QSizeF(20, 20) * ratio).toSize());
  auto* loginButton = login.findChild<CxShadeButton*>("loginButton");
  const QPixmap drawn = loginButton->grab();
  EXPECT_DOUBLE_EQ(drawn.devicePixelRatio(), ratio);
  EXPECT_EQ(drawn.size(), (QSizeF(loginButton->size()) * ratio).toSize());
}

}  // namespace
