// The main window and the hosts file on the offscreen platform: another program's change shows
// the bar above the list, whose Repair and Adopt settle it; the "Hosts File" menu removes the
// section and restores the file from before the first block. A scratch hosts file, a scratch
// settings.db and a scratch folder for the backups.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/catalogue/catalogue.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/section.h"
#include "core/hosts/verify.h"
#include "core/platform/paths.h"
#include "gui/app/hosts_bar.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/status_line.h"
#include "hooked_backend.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

const std::string kForeign = "127.0.0.1 localhost\n::1 localhost\n";

std::string Blocking(std::initializer_list<const char*> names) {
  std::string lines;
  std::string one;
  for (const char* name : names) {
    GetBuiltinEntryLines(name, one);
    lines += one;
  }
  return ComposeHostsFile(kForeign, BuildHostsSection(lines));
}

class HostsBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "the window writes the scratch hosts file itself as root";
    }
    hosts_ = dir_.File("hosts");
    WriteFileBytes(hosts_, kForeign);
    platform::SetHostsBackupDir(dir_.File("backups"));
    dlg_ = std::make_unique<CQuillmereDlg>();
    dlg_->Settings().SetSettingsFilePath(dir_.File("settings.db"));
    dlg_->SetBackend(std::make_unique<HostsFileBackend>(hosts_));
    dlg_->OnInitDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
  }
  void TearDown() override {
    dlg_.reset();
    platform::SetHostsBackupDir("");
  }

  // Another program's change: a new file renamed over the old one (as editors and the program
  // itself write), or the old one written where it is.
  void ChangeHostsFile(const std::string& text, bool rename) {
    if (rename) {
      WriteFileBytes(dir_.File("hosts.new"), text);
      ASSERT_EQ(::rename(dir_.File("hosts.new").c_str(), hosts_.c_str()), 0);
    } else {
      WriteFileBytes(hosts_, text);
    }
  }

  HostsBar& Bar() { return *dlg_->HostsFileBar(); }
  std::string BarText() { return Bar().Text().toStdString(); }
  bool Blocked(const std::string& name) {
    for (int r = 0; r < dlg_->Table().RowCount(); ++r) {
      if (dlg_->Table().Name(r) == name) {
        return dlg_->Table().IsBlocked(r);
      }
    }
    ADD_FAILURE() << name;
    return false;
  }
  QAction* MenuAction(const char* name) { return dlg_->HostsFileMenu()->findChild<QAction*>(name); }

  ScratchDir dir_;
  std::string hosts_;
  MessageRecorder messages_;
  std::unique_ptr<CQuillmereDlg> dlg_;
};

}  // namespace

TEST_F(HostsBarTest, AnOutsideChangeShowsTheBarAndAdoptOrRepairSettlesIt) {
  EXPECT_TRUE(Bar().isHidden());
  const QRect fullList = dlg_->WebsiteList().geometry();

  // Within a second of the change, and again after the rename replaced the watched file.
  ChangeHostsFile(Blocking({"Hulu", "Reddit"}), true);
  QTRY_VERIFY_WITH_TIMEOUT(!Bar().isHidden(), 1000);
  EXPECT_EQ(BarText(),
            "The hosts file blocks 2 websites the table shows as not blocked: Hulu, Reddit");
  // The list moves down under the bar and keeps its bottom.
  EXPECT_GT(dlg_->WebsiteList().y(), Bar().geometry().bottom());
  EXPECT_EQ(dlg_->WebsiteList().geometry().bottom(), fullList.bottom());
  EXPECT_EQ(Bar().x(), fullList.x());
  EXPECT_EQ(Bar().width(), fullList.width());
  QDir().mkpath(HG_SCREENSHOT_DIR);
  dlg_->grab().save(QString(HG_SCREENSHOT_DIR) + "/main-window-hosts-bar.png");

  ChangeHostsFile(kForeign, false);
  QTRY_VERIFY_WITH_TIMEOUT(Bar().isHidden(), 1000);
  EXPECT_EQ(dlg_->WebsiteList().geometry(), fullList);
  ChangeHostsFile(Blocking({"Hulu", "Reddit"}), false);
  QTRY_VERIFY_WITH_TIMEOUT(!Bar().isHidden(), 1000);

  // Adopt: the table and settings.db take the file's statuses; nothing is written.
  QTest::mouseClick(Bar().AdoptButton(), Qt::LeftButton);
  EXPECT_TRUE(Bar().isHidden());
  EXPECT_TRUE(Blocked("Hulu"));
  EXPECT_TRUE(Blocked("Reddit"));
  EXPECT_FALSE(Blocked("YouTube"));
  EXPECT_EQ(ReadFileBytes(hosts_), Blocking({"Hulu", "Reddit"}));

  // Another program takes the section out; Repair writes the table's section again.
  ChangeHostsFile(kForeign, true);
  QTRY_VERIFY_WITH_TIMEOUT(!Bar().isHidden(), 1000);
  EXPECT_EQ(BarText(), "The program's section was removed from the hosts file");
  QTest::mouseClick(Bar().RepairButton(), Qt::LeftButton);
  dlg_->WaitForBlockingWorker();  // it writes on a worker, as the blocking commands do
  EXPECT_TRUE(Bar().isHidden());
  EXPECT_EQ(ReadFileBytes(hosts_), Blocking({"Hulu", "Reddit"}));
  dlg_->StopHostsCheckWorker();

  // Another program edits a line inside the section, after a check found every name blocked:
  // the check line no longer says so, it says that the check is out of date.
  VerifyReport passed;
  passed.websites = 2;
  passed.names = 20;
  dlg_->ShowHostsCheck(passed);
  StatusLine* line = dlg_->HostsCheckLine();
  ASSERT_EQ(line->WholeText().toStdString(),
            "All 20 names of 2 websites resolve to 0.0.0.0 and ::");
  std::string edited = Blocking({"Hulu", "Reddit"});
  edited.insert(edited.find(std::string(kSectionEndMarker)) - 1, "0.0.0.0 mine.example\n");
  ChangeHostsFile(edited, true);
  QTRY_VERIFY_WITH_TIMEOUT(!Bar().isHidden(), 1000);
  EXPECT_NE(BarText().find("Lines inside the program's section were edited by another program"),
            std::string::npos)
      << BarText();
  EXPECT_NE(BarText().find("0.0.0.0 mine.example"), std::string::npos) << BarText();
  const std::string stale =
      "Out of date: the hosts file has changed since the blocked names were checked";
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->WholeText().toStdString(), stale);
  EXPECT_EQ(line->toolTip().toStdString(), stale);
  EXPECT_EQ(dlg_->WebsiteList().ShownToolTip().find("All 20 names"), std::string::npos);
}

TEST_F(HostsBarTest, TheHostsFileMenuRemovesTheSectionAndRestoresTheOriginal) {
  ASSERT_NE(MenuAction("removeHostsSectionAction"), nullptr);
  EXPECT_EQ(MenuAction("removeHostsSectionAction")->text().toStdString(), kRemoveHostsSectionText);
  EXPECT_EQ(MenuAction("restoreHostsFileAction")->text().toStdString(), kRestoreHostsFileText);

  // The first block keeps the file as it was; another program adds a line meanwhile.
  dlg_->Settings().builtinSiteStatus[1] = 1;
  dlg_->RefreshListStatus();
  ASSERT_EQ(dlg_->PerformBlockingOperation(BlockingMode::kReapply), 1);
  const std::string original = ReadFileBytes(dir_.File("backups/hosts.original"));
  EXPECT_EQ(original, kForeign);
  ChangeHostsFile(ReadFileBytes(hosts_) + "10.0.0.1 added.lan\n", false);

  // Remove: asked first; the section goes, the other program's line stays.
  messages_.AnswerNext(platform::MessageAnswer::Yes);
  MenuAction("removeHostsSectionAction")->trigger();
  dlg_->WaitForBlockingWorker();
  EXPECT_EQ(ReadFileBytes(hosts_), kForeign + "10.0.0.1 added.lan\n");
  EXPECT_FALSE(dlg_->Table().IsBlocked(0));
  EXPECT_TRUE(Bar().isHidden());

  // Restore: the summary first; No changes nothing, Yes gives back the bytes kept before the
  // first block.
  messages_.Clear();
  messages_.AnswerNext(platform::MessageAnswer::No);
  MenuAction("restoreHostsFileAction")->trigger();
  dlg_->WaitForBlockingWorker();
  ASSERT_FALSE(messages_.Texts().empty());
  EXPECT_EQ(messages_.Texts()[0],
            "Restore the hosts file as it was before the first block?\n\n0 lines will come "
            "back.\n1 line will go:\n  - 10.0.0.1 added.lan\n");
  EXPECT_EQ(ReadFileBytes(hosts_), kForeign + "10.0.0.1 added.lan\n");
  messages_.AnswerNext(platform::MessageAnswer::Yes);
  MenuAction("restoreHostsFileAction")->trigger();
  dlg_->WaitForBlockingWorker();
  EXPECT_EQ(ReadFileBytes(hosts_), original);
}

// Repair and Remove write on a worker: while the writer waits (as it does while the
// administrator's password prompt is open), the window's thread goes on with its events and the
// other commands are refused.
TEST_F(HostsBarTest, WritingTheHostsFileNeverHoldsTheWindow) {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool release = false;
  const auto waitForRelease = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
  };
  // The window's thread keeps running its events meanwhile: the worker asks it to disable the
  // buttons before it writes.
  const auto writerEntered = [&] {
    for (int waited = 0; waited < 5000; waited += 10) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        if (entered) {
          return true;
        }
      }
      QTest::qWait(10);
    }
    return false;
  };
  const auto releaseWriter = [&] {
    const std::lock_guard<std::mutex> lock(mutex);
    release = true;
    entered = false;
    changed.notify_all();
  };
  dlg_->SetBackend(std::make_unique<HookedBackend>(hosts_, waitForRelease));
  // At the end, or when an assertion ends the test early: no worker is left waiting.
  struct Restore {
    std::function<void()> release;
    ~Restore() { release(); }
  } restore{releaseWriter};

  dlg_->Settings().builtinSiteStatus[1] = 1;
  dlg_->RefreshListStatus();
  ASSERT_FALSE(Bar().isHidden());
  QTest::mouseClick(Bar().RepairButton(), Qt::LeftButton);
  ASSERT_TRUE(writerEntered());
  EXPECT_FALSE(dlg_->findChild<QWidget*>("blockAllButton")->isEnabled());
  MenuAction("removeHostsSectionAction")->trigger();  // refused: the worker runs
  releaseWriter();
  dlg_->WaitForBlockingWorker();
  EXPECT_TRUE(Bar().isHidden());
  EXPECT_NE(ReadFileBytes(hosts_).find(kSectionStartMarker), std::string::npos);

  {
    const std::lock_guard<std::mutex> lock(mutex);
    release = false;
  }
  messages_.AnswerNext(platform::MessageAnswer::Yes);
  MenuAction("removeHostsSectionAction")->trigger();
  ASSERT_TRUE(writerEntered());
  releaseWriter();
  dlg_->WaitForBlockingWorker();
  EXPECT_EQ(ReadFileBytes(hosts_), kForeign);
}
