// The "Export for a DNS server" window driven with mouse clicks: the file it writes is the one the
// service writes for the same choice, byte for byte, and every end is told through the message-box
// seam. A scratch settings.db, hosts file and state folder; a clock that stands still.
#include "gui/dns/dns_export_dlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <chrono>
#include <string>
#include <vector>

#include "core/catalogue/site_status.h"
#include "core/hosts/hosts_backend.h"
#include "core/settings/settings_data.h"
#include "core/table/website_table.h"
#include "gui/controls/shade_button.h"
#include "manual_clock.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

using platform::MessageIcon;

[[maybe_unused]] ::testing::Environment* const kBackups =
    ::testing::AddGlobalTestEnvironment(new ScratchBackups);

// Wednesday 13 January 2027, 09:20:30 UTC.
constexpr std::chrono::seconds kWednesday(1799832030);

class DnsExportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.Advance(kWednesday);
    WriteFileBytes(dir_.File("hosts"), "127.0.0.1 localhost\n");
    settings_.SetSettingsFilePath(dir_.File("settings.db"));
    settings_.ReadSettingsFromFile();  // creates the file
    service_.SetClock(clock_);
    service_.RefreshListStatus(table_);
    for (int row = 0; row < table_.RowCount(); ++row) {
      if (table_.Name(row) == "Hulu" || table_.Name(row) == "Reddit") {
        table_.SetCell(row, kColumnStatus, kStatusBlocked);
      }
    }
    dialog_.SetFileDialog(
        [this](platform::MessageOwner owner, const std::string& initialName, std::string& path) {
          EXPECT_EQ(owner, static_cast<const QWidget*>(&dialog_));
          offered_.push_back(initialName);
          if (answer_.empty()) {
            return false;
          }
          path = answer_;
          return true;
        });
    dialog_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  }

  QRadioButton* Choice(DnsFormat format) {
    return dialog_.findChild<QRadioButton*>(QString(DnsFormatName(format)) + "Choice");
  }
  QCheckBox* Box() { return dialog_.findChild<QCheckBox*>("subdomainsBox"); }
  void ClickExport() {
    QTest::mouseClick(dialog_.findChild<CxShadeButton*>("exportButton"), Qt::LeftButton);
  }
  // What the service itself writes for the choice, in a file of its own.
  std::string Expected(DnsFormat format, bool subdomains) {
    const std::string path = dir_.File("expected");
    ::unlink(path.c_str());
    EXPECT_TRUE(service_.ExportForDns(table_, format, subdomains, path).Done());
    return ReadFileBytes(path);
  }

  ScratchDir dir_;
  ManualClock clock_;
  MessageRecorder messages_;
  SettingsData settings_;
  HostsFileBackend backend_{dir_.File("hosts"), SectionOptions{}};
  BlockingService service_{settings_, backend_};
  WebsiteTable table_;
  DnsExportDialog dialog_{[this](DnsFormat format, bool subdomains, const std::string& path) {
    return service_.ExportForDns(table_, format, subdomains, path);
  }};
  std::vector<std::string> offered_;
  std::string answer_;
};

TEST_F(DnsExportWindow, WritesTheChosenFormatAndTellsHowManyNames) {
  EXPECT_EQ(dialog_.windowTitle().toStdString(), "Export for a DNS server - Hostgarde");
  EXPECT_EQ(dialog_.Format(), DnsFormat::kDnsmasq);
  EXPECT_FALSE(Box()->isChecked());
  const size_t names = BlockingService::BlockedHosts(table_).size();
  ASSERT_GT(names, 2u);
  struct Case {
    DnsFormat format;
    bool clickBox;  // the box is clicked after the format
    bool subdomains;
    const char* offered;
    const char* title;
  };
  const Case cases[] = {
      {DnsFormat::kDnsmasq, false, false, "hostgarde-dnsmasq.conf", "dnsmasq"},
      {DnsFormat::kUnbound, true, true, "hostgarde-unbound.conf", "Unbound"},
      {DnsFormat::kRpz, false, true, "hostgarde.rpz", "RPZ zone"},
      // A hosts file cannot say it: the box stays checked but goes grey and counts for nothing.
      {DnsFormat::kHosts, false, false, "hostgarde.hosts", "hosts file"},
      {DnsFormat::kAdblock, true, false, "hostgarde-adblock.txt", "adblock list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DnsFormatName(c.format));
    QTest::mouseClick(Choice(c.format), Qt::LeftButton);
    if (c.clickBox) {
      QTest::mouseClick(Box(), Qt::LeftButton, {}, QPoint(8, Box()->height() / 2));
    }
    EXPECT_EQ(Box()->isEnabled(), c.format != DnsFormat::kHosts);
    EXPECT_EQ(dialog_.Subdomains(), c.subdomains);
    answer_ = dir_.File(std::string("out-") + DnsFormatName(c.format));
    offered_.clear();
    dialog_.setResult(QDialog::Rejected);
    ClickExport();
    EXPECT_EQ(offered_, std::vector<std::string>{c.offered});
    EXPECT_EQ(ReadFileBytes(answer_), Expected(c.format, c.subdomains));
    EXPECT_EQ(messages_.Texts(),
              std::vector<std::string>{"Wrote " + std::to_string(names) + " blocked names for " +
                                       c.title + " to " + answer_ + "."});
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages_.Messages()[0].owner, static_cast<const QWidget*>(&dialog_));
    messages_.Clear();
    // A file written closes the window.
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    dialog_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  }
}

TEST_F(DnsExportWindow, OneNameIsSaidInTheSingular) {
  WebsiteRow mine;
  mine.cells[kColumnWebsite] = " Mine";
  mine.cells[kColumnDomains] = "ads.one.example";
  mine.cells[kColumnStatus] = kStatusBlocked;
  mine.cells[kColumnKey] = "ads.one.example";
  table_.ReplaceRows({mine});
  ASSERT_EQ(BlockingService::BlockedHosts(table_), std::vector<std::string>{"ads.one.example"});
  answer_ = dir_.File("one.txt");
  QTest::mouseClick(Choice(DnsFormat::kAdblock), Qt::LeftButton);
  ClickExport();
  EXPECT_EQ(messages_.Texts(),
            std::vector<std::string>{"Wrote 1 blocked name for adblock list to " + answer_ + "."});
  EXPECT_EQ(ReadFileBytes(answer_), Expected(DnsFormat::kAdblock, false));
}

TEST_F(DnsExportWindow, ACancelledSaveDialogWritesNothingAndKeepsTheWindow) {
  ClickExport();
  EXPECT_EQ(offered_.size(), 1u);
  EXPECT_TRUE(messages_.Texts().empty());
  EXPECT_TRUE(dialog_.isVisible());
}

TEST_F(DnsExportWindow, AFileThatCannotBeWrittenIsToldAndTheWindowStays) {
  answer_ = dir_.Path();  // a folder
  ClickExport();
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "The DNS server's file was not written: " + answer_ + " is not a regular file.");
  EXPECT_EQ(messages_.Messages()[0].icon, MessageIcon::Error);
  EXPECT_TRUE(dialog_.isVisible());
  messages_.Clear();

  // A folder that is not there: the writer's own words.
  answer_ = dir_.File("missing/blocked.conf");
  ClickExport();
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text.rfind("The DNS server's file was not written: ", 0), 0u)
      << messages_.Messages()[0].text;
  EXPECT_EQ(messages_.Messages()[0].icon, MessageIcon::Error);
  EXPECT_TRUE(dialog_.isVisible());
}

TEST_F(DnsExportWindow, EscapeAndCloseEndWithoutAFile) {
  QTest::keyClick(&dialog_, Qt::Key_Escape);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  dialog_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  QTest::mouseClick(dialog_.findChild<CxShadeButton*>("closeButton"), Qt::LeftButton);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_TRUE(offered_.empty());
  EXPECT_TRUE(messages_.Texts().empty());
}

}  // namespace
