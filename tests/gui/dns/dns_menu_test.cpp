// The main window's "Hosts File" menu opens the windows for DNS servers: the export writes the
// names the window's table blocks, and the servers' window reads how the servers stand while the
// window's own commands wait. A scratch hosts file, settings.db and backup folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/site_status.h"
#include "core/hosts/hosts_backend.h"
#include "core/platform/paths.h"
#include "gui/app/blocking_state.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/controls/shade_button.h"
#include "gui/dns/dns_export_dlg.h"
#include "gui/dns/dns_servers_dlg.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

// Each test builds a real main window whose hosts file, settings and backup folder lie in the
// scratch folder. GTEST_SKIP leaves SetUp before the window exists, yet TearDown still runs, which
// is fine because resetting a null pointer does nothing.
class DnsMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "the window writes the scratch hosts file itself as root";
    }
    WriteFileBytes(dir_.File("hosts"), "127.0.0.1 localhost\n");
    platform::SetHostsBackupDir(dir_.File("backups"));
    // The settings path and the backend are set before OnInitDialog, so the initialisation already
    // works on the scratch files.
    window_ = std::make_unique<CQuillmereDlg>();
    window_->Settings().SetSettingsFilePath(dir_.File("settings.db"));
    window_->SetBackend(std::make_unique<HostsFileBackend>(dir_.File("hosts")));
    window_->OnInitDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void TearDown() override {
    // The window goes first, so it cannot still be using the backup folder when that setting
    // changes.
    window_.reset();
    platform::SetHostsBackupDir("");
  }

  // Finds an entry by its object name, not its caption. An unknown name gives null, which
  // TriggerAndAct would dereference.
  QAction* Action(const char* name) { return window_->HostsFileMenu()->findChild<QAction*>(name); }
  // Triggers the action and, once its window is the modal one, hands it to act.
  template <typename Window>
  void TriggerAndAct(const char* action, const std::function<void(Window&)>& act) {
    // trigger() blocks in the modal window's own event loop, so the work has to come from a timer
    // that fires inside that loop. The references captured below stay valid because this function
    // cannot return before trigger() does. For the same reason act has to end the window.
    bool acted = false;
    auto* poll = new QTimer(window_.get());
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, window_.get(), [&acted, &act, poll] {
      if (auto* modal = qobject_cast<Window*>(QApplication::activeModalWidget())) {
        // Stopped before act runs: act may spin the event loop itself, as qWaitFor does, and a
        // timer still running would then enter act a second time.
        poll->stop();
        acted = true;
        act(*modal);
      }
    });
    poll->start();
    Action(action)->trigger();  // returns when the window has ended
    delete poll;
    // Without this check a window that did not open, or one of another type, would pass with none
    // of act's expectations tried.
    EXPECT_TRUE(acted);
  }

  ScratchDir dir_;
  MessageRecorder messages_;
  std::unique_ptr<CQuillmereDlg> window_;
};

TEST_F(DnsMenu, TheEntriesFollowRestore) {
  const QList<QAction*> actions = window_->HostsFileMenu()->actions();
  // The separator counts as an action, so the five are two entries, the separator and the two DNS
  // entries.
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[1]->objectName(), "restoreHostsFileAction");
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_EQ(actions[3]->objectName(), "dnsExportAction");
  EXPECT_EQ(actions[3]->text().toStdString(), "Export for a DNS server…");
  EXPECT_EQ(actions[4]->objectName(), "dnsServersAction");
  EXPECT_EQ(actions[4]->text().toStdString(), "DNS servers…");
}

TEST_F(DnsMenu, ExportWritesTheNamesTheTableBlocks) {
  WebsiteTable& table = window_->Table();
  // The status is set in each row, so the outcome does not hang on what the table starts with:
  // Hulu alone is blocked.
  for (int row = 0; row < table.RowCount(); ++row) {
    table.SetCell(row, kColumnStatus,
                  table.Name(row) == "Hulu" ? kStatusBlocked : kStatusNotBlocked);
  }
  // The expected names come from the same table through the service, so the test need not repeat
  // the catalogue. An empty list would make the loop below prove nothing, hence the assertion.
  const std::vector<std::string> hosts = BlockingService::BlockedHosts(table);
  ASSERT_FALSE(hosts.empty());
  const std::string path = dir_.File("blocked.txt");
  TriggerAndAct<DnsExportDialog>("dnsExportAction", [&](DnsExportDialog& dialog) {
    EXPECT_EQ(dialog.parentWidget(), window_.get());
    // Answers in place of the file dialog: it fills in the path and returns true for a confirmed
    // choice.
    dialog.SetFileDialog([&path](platform::MessageOwner, const std::string&, std::string& chosen) {
      chosen = path;
      return true;
    });
    dialog.SetFormat(DnsFormat::kAdblock);
    QTest::mouseClick(dialog.findChild<CxShadeButton*>("exportButton"), Qt::LeftButton);
  });
  // The line breaks on both sides make the match a whole line: for a host a.com it must read
  // |a.com^, so a longer name that ends in a.com does not count. The leading break also means the
  // first name cannot open the file.
  const std::string text = ReadFileBytes(path);
  for (const std::string& host : hosts) {
    EXPECT_NE(text.find("\n|" + host + "^\n"), std::string::npos) << host;
  }
  EXPECT_EQ(text.find("reddit.com"), std::string::npos);
  // Comparing the whole list also proves that this was the one message shown.
  EXPECT_EQ(messages_.Texts(),
            std::vector<std::string>{"Wrote " + std::to_string(hosts.size()) +
                                     " blocked names for adblock list to " + path + "."});
}

TEST_F(DnsMenu, TheServersWindowHoldsTheWindowsCommandsWhileItWorks) {
  // Two samples of the global flag: during the first read and after it. The first also counts as
  // true when the read has already ended, because the flag may rightly be down by then; so a fast
  // machine does not fail the test.
  std::vector<bool> blockingSeen;
  TriggerAndAct<DnsServersDialog>("dnsServersAction", [&](DnsServersDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "DNS servers - Hostgarde");
    EXPECT_EQ(dialog.parentWidget(), window_.get());
    // While the first read of the servers runs, the main window's commands wait for it.
    blockingSeen.push_back(!dialog.IsBusy() || g_bBlockingInProgress.load());
    // qWaitFor keeps handling events, which lets the worker's result reach the window.
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.IsBusy(); }, 10000));
    blockingSeen.push_back(g_bBlockingInProgress.load());
    // What the servers really report depends on the machine, so the test asks no more than that
    // the waiting text has gone.
    for (const DnsServerKind kind : kDnsServerKinds) {
      EXPECT_NE(dialog.StatusText(kind).toStdString(), "Looking…");
    }
    QTest::mouseClick(dialog.findChild<CxShadeButton*>("closeButton"), Qt::LeftButton);
  });
  EXPECT_EQ(blockingSeen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(messages_.Texts().empty());
}

}  // namespace
