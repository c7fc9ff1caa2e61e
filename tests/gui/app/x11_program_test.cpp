// The real executable on a real X server (the test runs under xvfb-run): started from a fresh
// folder that holds a copy of it, as a new user would start it.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/settings/settings_data.h"
#include "damaged_settings.h"
#include "message_recorder.h"
#include "scratch_dir.h"
#include "x11_session.h"

extern char** environ;

namespace {

constexpr const char* kMainTitle = "Korvane Hostgarde";
constexpr const char* kLoginTitle = "Korvane Hostgarde - Login Password";
constexpr int kStartTimeoutMs = 20000;

// The program started as a child process on the X server of $DISPLAY; killed if it outlives the
// test.
class ProgramRun {
 public:
  explicit ProgramRun(const std::string& executable) {
    std::vector<std::string> env;
    std::string leakOptions = "LSAN_OPTIONS=suppressions=" HG_LSAN_SUPPRESSIONS;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("LSAN_OPTIONS=", 0) == 0) {
        leakOptions += ":" + entry.substr(13);
      } else if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0) {
        env.push_back(entry);
      }
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    // With the sanitizers: the X11 platform's system libraries leak a little on their own.
    env.push_back(leakOptions);
    std::vector<char*> envp;
    for (std::string& e : env) {
      envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string program = executable;
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
      pid_ = -1;
    }
  }
  ~ProgramRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool Started() const { return pid_ > 0; }

  // The exit code once the program has ended by itself; -1 when it has not within timeoutMs or
  // was ended by a signal.
  int WaitForExit(int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs && pid_ > 0; waited += 50) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(50 * 1000);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
};

// A fresh folder with a copy of the executable (and its guide).
std::string InstallCopy(const ScratchDir& dir) {
  namespace fs = std::filesystem;
  const std::string copy = dir.File("hostgarde");
  fs::copy_file(HG_HOSTGARDE_EXE, copy);
  fs::permissions(copy, fs::perms::owner_all);
  return copy;
}

std::map<std::string, std::string> Listing(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  }
  return files;
}

// Saves the screen once the window is painted.
void SaveScreen(X11Session& x11, xcb_window_t window, const std::string& name) {
  QDir().mkpath(HG_SCREENSHOT_DIR);
  const QRect screen = x11.ScreenRect();
  const std::string file = std::string(HG_SCREENSHOT_DIR) + "/x11-" + name + "-" +
                           std::to_string(screen.width()) + "x" + std::to_string(screen.height()) +
                           ".png";
  const QImage painted = x11.WaitForPaintedWindow(window, 10000);
  ASSERT_FALSE(painted.isNull()) << name << " was not painted";
  EXPECT_TRUE(painted.save(QString::fromStdString(file))) << file;
}

class RealProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_.Connected()) {
      GTEST_SKIP() << "no X server (run under xvfb-run)";
    }
  }
  X11Session x11_;
  ScratchDir dir_;
};

TEST_F(RealProgram, FirstStartCreatesSettingsShowsMaximisedAndClosesOnRequest) {
  const std::string exe = InstallCopy(dir_);
  ProgramRun run(exe);
  ASSERT_TRUE(run.Started());
  const xcb_window_t window = x11_.WaitForWindow(kMainTitle, kStartTimeoutMs);
  ASSERT_NE(window, XCB_WINDOW_NONE);
  EXPECT_TRUE(std::filesystem::exists(dir_.File("settings.db")));
  // Window managers find its desktop entry by the class (StartupWMClass=hostgarde).
  EXPECT_EQ(x11_.WmClass(window), std::string("hostgarde\0hostgarde\0", 20));

  // Maximised: asked of the window manager and, with none running, given the whole screen.
  const std::vector<std::string> states = x11_.WindowStates(window);
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MAXIMIZED_VERT"), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MAXIMIZED_HORZ"), states.end());
  EXPECT_EQ(x11_.Geometry(window).size(), x11_.ScreenRect().size());

  SaveScreen(x11_, window, "main-window");

  x11_.RequestClose(window);
  EXPECT_EQ(run.WaitForExit(10000), 0);
}

TEST_F(RealProgram, CancelledLoginEndsWithCodeZeroHavingWrittenNothing) {
  const std::string exe = InstallCopy(dir_);
  {
    MessageRecorder quiet;
    SettingsData settings;
    settings.SetSettingsFilePath(dir_.File("settings.db"));
    settings.InitBuiltinSiteNames();
    settings.ReadSettingsFromFile();
    ASSERT_EQ(settings.SaveLoginPassword("Open Sesame 42"), PasswordSaveResult::kSaved);
  }
  const auto before = Listing(dir_.Path());

  ProgramRun run(exe);
  ASSERT_TRUE(run.Started());
  const xcb_window_t login = x11_.WaitForWindow(kLoginTitle, kStartTimeoutMs);
  ASSERT_NE(login, XCB_WINDOW_NONE);
  EXPECT_TRUE(x11_.FindWindows(kMainTitle).empty());
  SaveScreen(x11_, login, "login-window");

  x11_.RequestClose(login);
  EXPECT_EQ(run.WaitForExit(10000), 0);
  EXPECT_TRUE(x11_.FindWindows(kMainTitle).empty());
  EXPECT_EQ(Listing(dir_.Path()), before);
}

// A settings.db that cannot be read (here overwritten with random bytes) shows its message alone:
// no login window and no main window; closing the message ends the program with code 1, having
// written nothing.
TEST_F(RealProgram, UnreadableSettingsEndTheStartWithAMessageAndCodeOne) {
  const std::string exe = InstallCopy(dir_);
  {
    MessageRecorder quiet;
    SettingsData settings;
    settings.SetSettingsFilePath(dir_.File("settings.db"));
    settings.ReadSettingsFromFile();
    ASSERT_EQ(settings.SaveLoginPassword("Open Sesame 42"), PasswordSaveResult::kSaved);
  }
  DamageSettingsFile(dir_.File("settings.db"), "random bytes");
  const auto before = Listing(dir_.Path());

  ProgramRun run(exe);
  ASSERT_TRUE(run.Started());
  // The message box bears the program's title too; the main window would fill the screen.
  const xcb_window_t message = x11_.WaitForWindow(kMainTitle, kStartTimeoutMs);
  ASSERT_NE(message, XCB_WINDOW_NONE);
  EXPECT_LT(x11_.Geometry(message).width(), x11_.ScreenRect().width() / 2);
  EXPECT_TRUE(x11_.FindWindows(kLoginTitle).empty());
  SaveScreen(x11_, message, "settings-unreadable");

  x11_.RequestClose(message);
  EXPECT_EQ(run.WaitForExit(10000), 1);
  EXPECT_TRUE(x11_.FindWindows(kMainTitle).empty());
  EXPECT_TRUE(x11_.FindWindows(kLoginTitle).empty());
  EXPECT_EQ(Listing(dir_.Path()), before);
}

}  // namespace
