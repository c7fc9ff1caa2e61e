/*
 * These tests cover how the shell helpers turn a text into a target, offer it to the desktop, fall
 * back to starting a program, and fill the clipboard. For most launch tests a ShellRecorder takes
 * the place of the URL opener and the process starter, so nothing real opens; its two flags choose
 * which step succeeds. Two LaunchApplication tests install no recorder and use the real starter.
 * The hooks and the configuration are shared by the whole program, so recorder and fixture set
 * them back. The clipboard tests need a QGuiApplication, which their fixture makes once.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/config.h"
#include "core/platform/paths.h"
#include "gui/shell/shell.h"
#include "scratch_dir.h"

namespace {

struct StartedProcess {
  std::string program;
  std::vector<std::string> arguments;
};

// Records what the helpers would open and start; the desktop answers as told.
class ShellRecorder {
 public:
  // Both hooks capture this, so the recorder must stay where it was built for as long as a helper
  // may call them.
  explicit ShellRecorder(bool desktopOpens = true, bool processStarts = true) {
    previousOpener_ = SetUrlOpener([this, desktopOpens](const QUrl& url) {
      opened.push_back(url);
      return desktopOpens;
    });
    previousStarter_ = SetProcessStarter(
        [this, processStarts](const std::string& program, const std::vector<std::string>& args) {
          started.push_back({program, args});
          return processStarts;
        });
  }
  // Without this the installed hooks would keep pointing at a destroyed recorder.
  ~ShellRecorder() {
    SetUrlOpener(previousOpener_);
    SetProcessStarter(previousStarter_);
  }

  std::vector<QUrl> opened;
  std::vector<StartedProcess> started;

 private:
  UrlOpener previousOpener_;
  ProcessStarter previousStarter_;
};

class ShellTest : public ::testing::Test {
 protected:
  // An empty configuration before and after each test keeps a browser or editor set in one test
  // out of the next.
  void SetUp() override { platform::SetProgramConfig(platform::Config::FromText("")); }
  void TearDown() override { platform::SetProgramConfig(platform::Config::FromText("")); }
};

TEST_F(ShellTest, LaunchTargetTurnsEntryLinesIntoWebAddresses) {
  struct Case {
    const char* text;
    const char* target;
  } cases[] = {
      {"0.0.0.0 www.example.com", "https://www.example.com"},
      // The first eight characters go whatever they are.
      {"#0.0.0.0 example.com", "https:// example.com"},
      {"0.0.0.0", "https://"},
      {"0.0.0.0 ", "https://"},
      {"https://example.com/guide?a=1&b=2", "https://example.com/guide?a=1&b=2"},
      {"/home/user/status report.html", "/home/user/status report.html"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LaunchTarget(c.text), c.target) << c.text;
  }
}

TEST_F(ShellTest, OpensTheTargetWithTheDesktopAndStartsNothingElse) {
  ShellRecorder shell;
  EXPECT_EQ(LaunchInternetExplorer("0.0.0.0 www.example.com"), 1);
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0].toString(), "https://www.example.com");
  EXPECT_TRUE(shell.started.empty());
}

TEST_F(ShellTest, OpensAFilePathUnchangedAsALocalFile) {
  // Read as a URL, the %, # and ? would be taken as an escape, a fragment and a query. The UTF-8
  // literals are split because a hex escape swallows all hex digits after it, and the b and e that
  // follow are such digits.
  const std::string paths[] = {
      "/tmp/status report.html",
      "/tmp/50% #1 & more?.html",
      "/tmp/Bericht \xc3\xbc"
      "ber Gr\xc3\xb6\xc3\x9f"
      "e.html",
  };
  for (const std::string& path : paths) {
    // A new recorder for each path keeps the count of opened addresses at one.
    ShellRecorder shell;
    EXPECT_EQ(LaunchInternetExplorer(path), 1);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_TRUE(shell.opened[0].isLocalFile()) << path;
    EXPECT_EQ(shell.opened[0].toLocalFile().toStdString(), path);
  }
}

// Reports and the user guide are files: their paths are never read as host lines, whatever
// they hold.
TEST_F(ShellTest, LocalFilesOpenAsTheFilesTheyAre) {
  const std::string report = "/tmp/reports 0.0.0.0/status.html";
  const std::string guide = "file:///opt/hostgarde-0.0.0.0/guide/index.html#about";
  for (bool desktopOpens : {true, false}) {
    SCOPED_TRACE(desktopOpens);
    ShellRecorder shell(desktopOpens);
    // The result is 1 in both rounds: when the desktop refuses, the recorder still lets the
    // fallback program start.
    EXPECT_EQ(OpenLocalFile(report), 1);
    EXPECT_EQ(OpenLinkAddress(guide), 1);
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened[0], QUrl::fromLocalFile(QString::fromStdString(report)));
    EXPECT_EQ(shell.opened[1].toString().toStdString(), guide);
    if (desktopOpens) {
      EXPECT_TRUE(shell.started.empty());
    } else {
      ASSERT_EQ(shell.started.size(), 2u);
      EXPECT_EQ(shell.started[0].arguments, std::vector<std::string>{report});
      EXPECT_EQ(shell.started[1].arguments, std::vector<std::string>{guide});
    }
  }
  // Other addresses of links keep the rules of LaunchInternetExplorer.
  ShellRecorder shell;
  OpenLinkAddress("https://help.example/guide");
  OpenLinkAddress("0.0.0.0 www.example.com");
  ASSERT_EQ(shell.opened.size(), 2u);
  EXPECT_EQ(shell.opened[0].toString(), "https://help.example/guide");
  EXPECT_EQ(shell.opened[1].toString(), "https://www.example.com");
}

TEST_F(ShellTest, FallsBackToTheBrowserProgramWithTheTargetAsItsOneArgument) {
  for (bool browserStarts : {true, false}) {
    ShellRecorder shell(false, browserStarts);
    // With the desktop refusing, the starter's answer alone decides between 1 and 0.
    EXPECT_EQ(LaunchInternetExplorer("0.0.0.0 example.com"), browserStarts ? 1 : 0);
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, "xdg-open");
    EXPECT_EQ(shell.started[0].arguments, std::vector<std::string>{"https://example.com"});
  }
}

TEST_F(ShellTest, TheFallbackBrowserAndTheEditorAreSettings) {
  // A blank in an unquoted value does not split it, and quotes around a value are not part of it.
  platform::SetProgramConfig(platform::Config::FromText(
      "browser = /opt/web browser/run\neditor = \"/usr/bin/my editor\"\n"));
  EXPECT_EQ(EditorProgram(), "/usr/bin/my editor");
  ShellRecorder shell(false);
  LaunchInternetExplorer("/tmp/a \"quoted\" name.html");
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].program, "/opt/web browser/run");
  EXPECT_EQ(shell.started[0].arguments, std::vector<std::string>{"/tmp/a \"quoted\" name.html"});
}

TEST_F(ShellTest, LaunchApplicationWithoutAProgramStartsNothing) {
  ShellRecorder shell;
  // The recorder would report a successful start, so the 0 shows that the starter was never asked.
  EXPECT_EQ(LaunchApplication("", {"/tmp/x"}), 0);
  EXPECT_TRUE(shell.started.empty());
}

TEST_F(ShellTest, LaunchApplicationReportsAProgramThatCannotStart) {
  ScratchDir dir;
  EXPECT_EQ(LaunchApplication(dir.File("no such program"), {}), 0);
}

// The arguments reach the program as they are: no shell sees them.
TEST_F(ShellTest, LaunchApplicationPassesTheArgumentVectorUntouched) {
  ScratchDir dir;
  // A shell would split this name at its blanks, expand the * and run the command in $( ).
  const std::string name = dir.File("a b; $(touch x) \"q\" 'p' *");
  ASSERT_EQ(LaunchApplication("touch", {name}), 1);
  // The file may appear only after the call has returned, so this waits up to 500 times 10 ms, 5
  // seconds in all, and stops once it exists.
  for (int i = 0; i < 500 && !platform::PathExists(name); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(platform::PathExists(name));
  EXPECT_FALSE(platform::PathExists(dir.File("x")));
}

class ClipboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (qGuiApp == nullptr) {
      // QGuiApplication keeps references to argc and argv, so they are static and live as long as
      // it does.
      static int argc = 1;
      static char arg0[] = "shell_test";
      static char* argv[] = {arg0, nullptr};
      static QGuiApplication app(argc, argv);
    }
  }
};

TEST_F(ClipboardTest, CopiesTheTextBeforeItsTerminatingZero) {
  // At most size - 1 bytes are copied, ending earlier at the first zero: "abcdef" with size 4
  // gives "abc", and "ab\0cd\0" with size 6 gives "ab". The explicit string lengths keep the
  // embedded zeros.
  struct Case {
    std::string bytes;  // the caller's buffer, terminating zero included
    std::size_t size;
    QString expected;
  } cases[] = {
      {std::string("www.example.com\0", 16), 16, "www.example.com"},
      {std::string("\0", 1), 1, ""},
      {std::string("Gr\xc3\xb6\xc3\x9f"
                   "e\0",
                   8),
       8,
       QString::fromUtf8("Gr\xc3\xb6\xc3\x9f"
                         "e")},
      {std::string("one\ttwo\nthree\0", 14), 14, "one\ttwo\nthree"},
      {std::string("abcdef\0", 7), 4, "abc"},
      {std::string("ab\0cd\0", 6), 6, "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopyToClipboard(c.bytes.data(), c.size), 1) << c.bytes;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.expected) << c.bytes;
  }
}

TEST_F(ClipboardTest, ReplacesEveryFormatTheClipboardHeld) {
  auto* old = new QMimeData;
  old->setHtml("<b>old</b>");
  old->setText("old");
  old->setData("application/x-other", "bytes");
  // The clipboard takes ownership of old, so the test must not delete it.
  QGuiApplication::clipboard()->setMimeData(old);

  EXPECT_EQ(CopyToClipboard(std::string("new")), 1);
  const QMimeData* now = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->text(), "new");
  EXPECT_FALSE(now->hasHtml());
  EXPECT_FALSE(now->hasFormat("application/x-other"));
}

TEST_F(ClipboardTest, ASizeWithoutRoomForTheZeroCopiesNothing) {
  // A known text beforehand tells a clipboard left alone from one that was emptied.
  QGuiApplication::clipboard()->setText("kept");
  EXPECT_EQ(CopyToClipboard("text", 0), 0);
  EXPECT_EQ(CopyToClipboard(nullptr, 5), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

}  // namespace
