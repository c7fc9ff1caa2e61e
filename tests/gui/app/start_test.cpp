// Start-up with a login password: the right one opens the main window, any other end of the
// login window ends the process with exit code 0 before anything is shown or written. A
// settings.db that cannot be used ends it with exit code 1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/hosts/hosts_backend.h"
#include "core/settings/sqlite_handle.h"
#include "damaged_settings.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/login/login_dlg.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

constexpr const char* kPassword = "Open Sesame 42";
// The death test's child runs this test again in a new process; it finds the parent's folder
// here.
constexpr const char* kInheritedDirVariable = "HG_START_TEST_DIR";

// A folder with a hosts file and a settings.db that holds a sealed login password.
std::string PrepareFolder(const std::string& dir) {
  MessageRecorder quiet;
  WriteFileBytes(dir + "/hosts", "127.0.0.1 localhost\n");
  SettingsData settings;
  settings.SetSettingsFilePath(dir + "/settings.db");
  settings.InitBuiltinSiteNames();
  settings.ReadSettingsFromFile();
  settings.SaveLoginPassword(kPassword);
  return dir;
}

void PointAt(CQuillmereDlg& dlg, const std::string& dir) {
  dlg.Settings().SetSettingsFilePath(dir + "/settings.db");
  dlg.SetBackend(std::make_unique<HostsFileBackend>(dir + "/hosts"));
}

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string() + ":" + ReadFileBytes(entry.path().string()));
  }
  return names;
}

TEST(StartWithPassword, RightPasswordAfterWrongOnesOpensTheMainWindow) {
  ScratchDir dir;
  PrepareFolder(dir.Path());
  MessageRecorder messages;
  CQuillmereDlg dlg;
  PointAt(dlg, dir.Path());
  bool mainShownDuringLogin = true;
  QTimer::singleShot(0, &dlg, [&] {
    auto* login = qobject_cast<CLoginDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(login, nullptr);
    mainShownDuringLogin = dlg.isVisible();
    auto* field = login->findChild<QLineEdit*>("passwordEdit");
    for (const char* attempt : {"open sesame 42", "Open Sesame 42 ", "", kPassword}) {
      field->selectAll();
      QTest::keyClicks(field, attempt);
      QTest::keyClick(field, Qt::Key_Return);
    }
  });
  EXPECT_TRUE(dlg.OnInitDialog());
  EXPECT_FALSE(mainShownDuringLogin);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.Table().RowCount(), 30);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>(3, kWrongPasswordText));
}

class StartWithPasswordDeathTest : public ::testing::TestWithParam<const char*> {};

// Any way out of the login window but the right password.
void LeaveLogin(const std::string& way) {
  QWidget* login = QApplication::activeModalWidget();
  if (way == "escape") {
    QTest::keyClick(login, Qt::Key_Escape);
  } else if (way == "close box") {
    login->close();
  } else {
    QTest::mouseClick(login->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
  }
}

TEST_P(StartWithPasswordDeathTest, EndsWithCodeZeroHavingWrittenNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::optional<ScratchDir> scratch;
  std::string dir;
  if (const char* inherited = std::getenv(kInheritedDirVariable)) {
    dir = inherited;  // in the child: the parent's folder
  } else {
    scratch.emplace();
    dir = PrepareFolder(scratch->Path());
    ::setenv(kInheritedDirVariable, dir.c_str(), 1);
  }
  const std::set<std::string> before = Listing(dir);
  const std::string way = GetParam();

  EXPECT_EXIT(
      {
        CQuillmereDlg dlg;
        PointAt(dlg, dir);
        QTimer::singleShot(0, &dlg, [&] {
          std::fprintf(stderr, "main window shown: %d\n", dlg.isVisible() ? 1 : 0);
          LeaveLogin(way);
        });
        dlg.OnInitDialog();
        std::fprintf(stderr, "start-up went on\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "main window shown: 0");

  ::unsetenv(kInheritedDirVariable);
  EXPECT_EQ(Listing(dir), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, StartWithPasswordDeathTest,
                         ::testing::Values("escape", "close box", "cancel"));

// A settings.db that is there but cannot be used ends the start with exit code 1 after its
// message (the default message handler writes it to standard error), before any login or main
// window, having written nothing: the defaults never stand in for what the file holds.
class StartWithUnusableSettingsDeathTest : public ::testing::TestWithParam<std::string> {};

TEST_P(StartWithUnusableSettingsDeathTest, EndsWithCodeOneHavingWrittenNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string way = GetParam();
  const int previousWait = SqliteConnection::SetBusyTimeout(200);
  std::optional<ScratchDir> scratch;
  std::string dir;
  const char* inherited = std::getenv(kInheritedDirVariable);
  if (inherited != nullptr) {
    dir = inherited;
  } else {
    scratch.emplace();
    dir = PrepareFolder(scratch->Path());  // the file holds a login password
    const std::string path = dir + "/settings.db";
    if (way == "a folder") {
      ASSERT_EQ(::unlink(path.c_str()), 0);
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    } else if (way != "locked throughout") {
      DamageSettingsFile(path, way);
    }
    ::setenv(kInheritedDirVariable, dir.c_str(), 1);
  }
  const std::set<std::string> before = Listing(dir);
  // Locked after the listing: closing any descriptor of the file would drop this process's lock.
  SqliteConnection locker;
  if (inherited == nullptr && way == "locked throughout") {
    ASSERT_TRUE(locker.Open(dir + "/settings.db", SQLITE_OPEN_READWRITE));
    ASSERT_TRUE(locker.Exec("BEGIN EXCLUSIVE"));
  }
  const char* message = way == "damaged password" ? "Unable to read the login password saved in"
                        : way == "a folder"       ? "Unable to open settings file "
                                            : "Unable to read the saved settings from the file";

  EXPECT_EXIT(
      {
        CQuillmereDlg dlg;
        PointAt(dlg, dir);
        QTimer::singleShot(0, &dlg, [] {
          std::fprintf(stderr, "a window was shown\n");
          std::_Exit(4);
        });
        dlg.OnInitDialog();
        std::fprintf(stderr, "start-up went on\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(kExitSettingsUnusable), message);

  ::unsetenv(kInheritedDirVariable);
  SqliteConnection::SetBusyTimeout(previousWait);
  EXPECT_EQ(Listing(dir), before);
}

std::vector<std::string> UnusableSettings() {
  std::vector<std::string> ways = {"locked throughout", "a folder"};
  for (const SettingsDamage& damage : SettingsDamages()) {
    ways.push_back(damage.name);
  }
  return ways;
}

INSTANTIATE_TEST_SUITE_P(Ways, StartWithUnusableSettingsDeathTest,
                         ::testing::ValuesIn(UnusableSettings()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param) {
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

}  // namespace
