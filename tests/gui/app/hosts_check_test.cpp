// The main window's check of what it blocked, with the system's own resolver: the window writes
// the real hosts path inside a private mount namespace whose /etc is a scratch folder, and shows
// the outcome under the list and in the list's tooltip once the success message is gone. The
// commands come back before the check, which a lookup that hangs cannot hold past its limit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "core/catalogue/catalogue.h"
#include "core/platform/message.h"
#include "gui/app/main_layout.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/app/website_list_view.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/shade_button.h"
#include "mount_namespace.h"
#include "scratch_dir.h"
#include "silent_dns.h"

namespace {

// The commands' rewrites keep their backups in a scratch folder, not in the build's.
[[maybe_unused]] ::testing::Environment* const kScratchBackups =
    ::testing::AddGlobalTestEnvironment(new ScratchBackups);

class HostsCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // The desktop's font configuration stays in sight under the scratch /etc.
    const std::string fonts = dir_.File("fonts");
    ::mkdir(fonts.c_str(), 0755);
    ::mkdir(etc_.c_str(), 0755);
    ::mkdir((etc_ + "/fonts").c_str(), 0755);
    if (!EnterPrivateMountNamespace() || !BindMount("/etc/fonts", fonts)) {
      GTEST_SKIP() << "a private mount namespace needs root";
    }
    etc.emplace(etc_, "127.0.0.1 localhost\n192.0.2.9 www.reddit.com\n");
    ASSERT_TRUE(etc->Mounted());
    BindMount(fonts, "/etc/fonts");

    // Every message recorded, with whether the check line was showing then.
    platform::SetMessageHandler([this](platform::MessageOwner, const std::string& text,
                                       platform::MessageIcon, platform::MessageButtons) {
      texts.push_back(text);
      lineShownAtMessage.push_back(dlg->HostsCheckLine()->isVisible());
      return platform::MessageAnswer::Ok;
    });
    dlg = std::make_unique<CQuillmereDlg>();
    dlg->Settings().SetSettingsFilePath(dir_.File("settings.db"));
    ASSERT_EQ(dlg->Service().Backend().Target(), "/etc/hosts");
    dlg->OnInitDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  }
  void TearDown() override {
    dlg.reset();
    platform::SetMessageHandler({});
  }

  int Row(const std::string& name) {
    for (int r = 0; r < dlg->Table().RowCount(); ++r) {
      if (dlg->Table().Name(r) == name) {
        return r;
      }
    }
    return -1;
  }

  void Click(int id) {
    QTest::mouseClick(dlg->Button(id), Qt::LeftButton);
    dlg->WaitForBlockingWorker();
  }

  ScratchDir dir_;
  std::string etc_ = dir_.File("etc");
  std::optional<ScratchEtc> etc;
  std::unique_ptr<CQuillmereDlg> dlg;
  std::vector<std::string> texts;
  std::vector<bool> lineShownAtMessage;
};

}  // namespace

TEST_F(HostsCheck, AfterTheSuccessMessageTheLineAndTheTooltipTellTheOutcome) {
  QLabel* line = dlg->HostsCheckLine();
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->isVisible());  // nothing checked yet

  // The line still says nothing while the success message is shown.
  dlg->WebsiteList().SetItemSelected(Row("Tinder"), true);
  Click(kIdBlock);
  EXPECT_EQ(texts, std::vector<std::string>{kBlockingSuccessMessage});
  EXPECT_EQ(lineShownAtMessage, std::vector<bool>{false});
  std::string lines;
  GetBuiltinEntryLines("Tinder", lines);
  const std::string passed = std::to_string(std::count(lines.begin(), lines.end(), '\n')) +
                             " names of 1 website resolve to 0.0.0.0 and ::";
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->text().toStdString(), "All " + passed);
  const std::string tip = dlg->WebsiteList().ShownToolTip();
  EXPECT_EQ(tip.rfind(std::string(kWebsiteListToolTip) + "\n\nAll " + passed, 0), 0u) << tip;
  EXPECT_NE(tip.find("DNS over HTTPS"), std::string::npos);

  // A line of the hosts file outside the section maps a blocked name elsewhere: named, with its
  // likely cause, in the line (cut to its width) and whole in the tooltips.
  Click(kIdBlockAll);
  EXPECT_EQ(line->text().left(50).toStdString(),
            "1 of 384 names still resolve elsewhere: www.reddit");
  EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
  for (const std::string& details :
       {line->toolTip().toStdString(), dlg->WebsiteList().ShownToolTip()}) {
    EXPECT_NE(details.find("www.reddit.com (IPv4): 192.0.2.9 - a line of the hosts file outside "
                           "the program's section maps it to 192.0.2.9"),
              std::string::npos)
        << details;
  }
}

// The Settings command's re-apply rewrites the section on the window's thread; the check that
// follows runs on a worker and tells the same way.
TEST_F(HostsCheck, TheSettingsCommandsReapplyIsCheckedToo) {
  ASSERT_EQ(dlg->Settings().AddWebsiteListToFile("News", "news.example"), 1);
  dlg->Settings().SetCustomSiteStatus("News", 1);
  dlg->RefreshListStatus();
  QTimer::singleShot(0, [this] {
    dlg->Settings().hostsRefreshNeeded = true;  // as a changed domain list sets it
    dlg->SettingsWindow()->reject();
  });
  QTest::mouseClick(dlg->Button(kIdSettings), Qt::LeftButton);
  dlg->WaitForBlockingWorker();
  EXPECT_TRUE(dlg->HostsCheckLine()->isVisible());
  EXPECT_EQ(dlg->HostsCheckLine()->text().toStdString(),
            "All 2 names of 1 website resolve to 0.0.0.0 and ::");
}

// A published blocklist's lines outside the section map two of Tinder's names to 0.0.0.0: after
// Unblock the check line says that other lines still block them, and where.
TEST_F(HostsCheck, AfterAnUnblockTheLineNamesWhatOtherLinesStillBlock) {
  WriteFileBytes("/etc/hosts",
                 "127.0.0.1 localhost\n0.0.0.0 tinder.com\n0.0.0.0 ads.example www.tinder.com\n");
  dlg->WebsiteList().SetItemSelected(Row("Tinder"), true);
  Click(kIdBlock);
  dlg->WebsiteList().SetItemSelected(Row("Tinder"), true);
  Click(kIdUnblock);
  EXPECT_FALSE(dlg->Table().IsBlocked(Row("Tinder")));
  const std::string still =
      "2 unblocked names are still blocked by other lines of the hosts file: www.tinder.com "
      "(line 3), tinder.com (line 2)";
  EXPECT_EQ(dlg->HostsCheckLine()->toolTip().toStdString(),
            "No website is blocked: there is no name to check; " + still +
                "\n  www.tinder.com: unblocked, but still blocked by line 3 of the hosts file\n"
                "  tinder.com: unblocked, but still blocked by line 2 of the hosts file\n"
                "Those lines lie outside the program's section: remove them, or put a # in "
                "front of them, to unblock these names.");
}

// A name server that never answers is asked before the hosts file: every lookup of the check
// hangs. The commands are back while the check runs, and its line says so; a newer command stops
// it, and only the newer one's outcome shows; a check left to run ends at its time limit; and the
// window goes without waiting for a lookup that still hangs.
TEST_F(HostsCheck, ALookupThatHangsHoldsNeitherTheCommandsNorTheWindow) {
  SilentDnsServer dns(*etc);
  ASSERT_TRUE(dns.Ready());
  QLabel* line = dlg->HostsCheckLine();
  const auto asked = [&dns] { return QTest::qWaitFor([&dns] { return dns.TakeQuery(); }, 20000); };

  dlg->WebsiteList().SetItemSelected(Row("Tinder"), true);
  QTest::mouseClick(dlg->Button(kIdBlock), Qt::LeftButton);
  ASSERT_TRUE(asked());
  EXPECT_TRUE(dlg->IsBlockingWorkerRunning());
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->text().toStdString(), "Checking the blocked names…");
  EXPECT_EQ(line->toolTip().toStdString(), "Checking the blocked names…");
  for (int id : {kIdBlockAll, kIdUnblockAll, kIdSettings, kIdReport}) {
    EXPECT_TRUE(dlg->Button(id)->isEnabled()) << id;
  }

  dlg->WebsiteList().SetItemSelected(Row("Tinder"), true);
  Click(kIdUnblock);
  EXPECT_EQ(line->text().toStdString(), "No website is blocked: there is no name to check");
  EXPECT_TRUE(dns.LastAskerWaits());  // the stopped check's lookup

  dlg->WebsiteList().SetItemSelected(Row("Tinder"), true);
  Click(kIdBlock);
  // Not "no address": the check gave up on the lookup, which still waits.
  EXPECT_NE(line->text().toStdString().find("gave no answer within 3 s"), std::string::npos)
      << line->text().toStdString();
  ASSERT_TRUE(dns.TakeQuery());
  while (dns.TakeQuery()) {
  }
  EXPECT_TRUE(dns.LastAskerWaits());

  QTest::mouseClick(dlg->Button(kIdBlockAll), Qt::LeftButton);
  ASSERT_TRUE(asked());
  dlg.reset();
  EXPECT_TRUE(dns.LastAskerWaits());
}
