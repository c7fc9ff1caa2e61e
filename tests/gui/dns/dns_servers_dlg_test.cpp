// The "DNS servers" window with a driver of the test's own behind the real service: the statuses
// as the window says them, Apply and Remove on a worker while the window keeps answering, and
// their outcome told through the message-box seam. A scratch settings.db (the commands' lock lies
// beside it).
#include "gui/dns/dns_servers_dlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/dns/dns_driver.h"
#include "core/hosts/hosts_backend.h"
#include "core/settings/settings_data.h"
#include "gui/controls/shade_button.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

using platform::MessageIcon;

// Servers that change as asked. A change waits while the test holds the gate, as one waits for
// the administrator's password.
class FakeDriver : public DnsServerDriver {
 public:
  // Apply and Remove share Run, so the gate, the call log and the planned failure work alike for
  // both.
  DnsCommandOutcome Apply(DnsServerKind kind) override { return Run(kind, false); }
  DnsCommandOutcome Remove(DnsServerKind kind) override { return Run(kind, true); }

  // The window's reader calls this from its worker while the test's thread may call Set, hence the
  // lock. A server that was not set gets a default status, because operator[] inserts one.
  DnsServerStatus Read(DnsServerKind kind) {
    std::lock_guard lock(mutex_);
    return statuses_[kind];
  }
  void Set(DnsServerKind kind, DnsServerStatus status) {
    std::lock_guard lock(mutex_);
    statuses_[kind] = status;
  }
  // The next change ends so, and leaves the status alone.
  void FailNext(DnsCommandOutcome outcome) {
    // Good for one change: Run takes the outcome out as it returns it, so the change after that
    // succeeds again.
    std::lock_guard lock(mutex_);
    failure_ = outcome;
  }
  // To be called before the click that starts a change. A change already past the gate is not
  // stopped.
  void Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  // The lock is dropped before the notification, so the woken worker can take the mutex at once.
  void Release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }
  // True just while a change is parked at the closed gate. With the gate open, Run raises and
  // lowers the flag under one lock, so no caller sees it.
  bool Waiting() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Once true it stays true, so a single change on the window's thread is enough to show.
  bool RanOnWindowThread() {
    std::lock_guard lock(mutex_);
    return onWindowThread_;
  }

  // Differs from the 5 names dnsmasq starts with, so a test can tell an apply that took effect
  // from one that failed.
  static constexpr std::size_t kNames = 23;

 private:
  DnsCommandOutcome Run(DnsServerKind kind, bool remove) {
    // A unique_lock, because the wait below must give the mutex back while it sleeps; otherwise
    // Release and Waiting would block and the gate could not be opened.
    std::unique_lock lock(mutex_);
    calls_.push_back(std::string(remove ? "remove " : "apply ") + DnsServerName(kind));
    onWindowThread_ = onWindowThread_ || std::this_thread::get_id() == windowThread_;
    waiting_ = true;
    // The condition lets a change straight through when the gate is open, and sends it back to
    // sleep if it wakes without Release.
    changed_.wait(lock, [this] { return !held_; });
    waiting_ = false;
    // Returns before the statuses are touched, so a failed change leaves the server as it was.
    if (failure_) {
      return *std::exchange(failure_, std::nullopt);
    }
    DnsCommandOutcome outcome;
    outcome.change.reload = DnsReload::kReloaded;
    // A reference into the map, so the changes below are what the next Read returns. Applying to
    // unbound turns "not applied, 0 names" into "applied, 23 names"; removing where nothing is
    // applied reports kNotApplied.
    DnsServerStatus& status = statuses_[kind];
    if (remove) {
      outcome.change.result = status.applied ? DnsChange::kDone : DnsChange::kNotApplied;
      status.applied = false;
      status.names = 0;
    } else {
      outcome.change.names = kNames;
      status.applied = true;
      status.names = kNames;
    }
    return outcome;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<DnsServerKind, DnsServerStatus> statuses_;
  std::optional<DnsCommandOutcome> failure_;
  bool held_ = false;
  bool waiting_ = false;
  std::vector<std::string> calls_;
  // Taken when the driver is built, which the tests do on the window's thread; Run compares its
  // own thread with it.
  const std::thread::id windowThread_ = std::this_thread::get_id();
  bool onWindowThread_ = false;
};

DnsServerStatus Status(bool installed, bool running, bool applied, std::size_t names) {
  DnsServerStatus status;
  status.installed = installed;
  status.running = running;
  status.applied = applied;
  status.names = names;
  return status;
}

TEST(DnsServerStatusText, SaysHowTheServerStands) {
  // The rows cover the order of the decisions: a server that is not installed says nothing more,
  // then comes whether it runs, then whether the names are applied. Counts 1 and 0 are there for
  // the word: "1 name", but "0 names".
  const struct {
    DnsServerStatus status;
    const char* text;
  } cases[] = {
      {Status(false, false, false, 0), "Not installed"},
      {Status(true, true, true, 23), "Runs, blocks 23 names"},
      {Status(true, true, true, 1), "Runs, blocks 1 name"},
      {Status(true, true, true, 0), "Runs, blocks 0 names"},
      {Status(true, true, false, 0), "Runs, blocks nothing of this program"},
      {Status(true, false, false, 0), "Does not run"},
      {Status(true, false, true, 23), "Does not run, blocks 23 names when it starts"},
      {Status(true, false, true, 1), "Does not run, blocks 1 name when it starts"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DnsServerStatusText(c.status).toStdString(), c.text);
  }
}

// Joins the window to the real BlockingService with the test's driver at the end, so a click takes
// the path window, worker, service, driver and back. Each test starts after the first read has
// ended, with dnsmasq applied, unbound running without the names and bind not installed.
class DnsServersWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path has to be set before the read, which creates the file at that place.
    settings_.SetSettingsFilePath(dir_.File("settings.db"));
    settings_.ReadSettingsFromFile();  // creates the file
    driver_.Set(DnsServerKind::kDnsmasq, Status(true, true, true, 5));
    driver_.Set(DnsServerKind::kUnbound, Status(true, true, false, 0));
    driver_.Set(DnsServerKind::kBind, Status(false, false, false, 0));
    // Set before show(), which starts the first read; set later, the callback would miss the
    // opening true.
    dialog_.SetBusyCallback([this](bool busy) { busyCalls_.push_back(busy); });
    dialog_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    // Leaves busyCalls_ at true, false, the start that the tests below count on.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog_.IsBusy(), 5000);
  }

  std::string Text(DnsServerKind kind) { return dialog_.StatusText(kind).toStdString(); }
  // Apply and Remove of each server: "dnsmasq AR", "bind --".
  std::vector<std::string> Buttons() {
    // One row for each server in the order of kDnsServerKinds. A dash stands for a disabled
    // button, so "unbound A-" can be applied but not removed.
    std::vector<std::string> rows;
    for (const DnsServerKind kind : kDnsServerKinds) {
      rows.push_back(std::string(DnsServerName(kind)) + " " +
                     (dialog_.ApplyButton(kind)->isEnabled() ? "A" : "-") +
                     (dialog_.RemoveButton(kind)->isEnabled() ? "R" : "-"));
    }
    return rows;
  }
  CxShadeButton* Close() { return dialog_.findChild<CxShadeButton*>("closeButton"); }

  ScratchDir dir_;
  MessageRecorder messages_;
  SettingsData settings_;
  HostsFileBackend backend_{dir_.File("hosts"), SectionOptions{}};
  BlockingService service_{settings_, backend_};
  FakeDriver driver_;
  // Both callbacks run on the window's worker. The detailed change is dropped here, as the window
  // works from the outcome that is returned. The dialog is declared after the service and the
  // driver, so it is destroyed before them and these callbacks do not outlive what they use.
  DnsServersDialog dialog_{[this](DnsServerKind kind, bool remove) {
                             DnsChangeOutcome change;
                             return service_.ChangeDnsServer(driver_, kind, remove, change);
                           },
                           [this](DnsServerKind kind) { return driver_.Read(kind); }};
  std::vector<bool> busyCalls_;
};

TEST_F(DnsServersWindow, ShowsEachServerAndWhatCanBeDone) {
  EXPECT_EQ(dialog_.windowTitle().toStdString(), "DNS servers - Hostgarde");
  EXPECT_EQ(dialog_.findChild<QLabel*>("introLabel")->text().toStdString(),
            "A DNS server of this computer can block the same websites for every computer that "
            "asks it.");
  EXPECT_EQ(Text(DnsServerKind::kDnsmasq), "Runs, blocks 5 names");
  EXPECT_EQ(Text(DnsServerKind::kUnbound), "Runs, blocks nothing of this program");
  EXPECT_EQ(Text(DnsServerKind::kBind), "Not installed");
  // Remove needs applied names, and Apply an installed server. dnsmasq has both, unbound can just
  // be applied, and bind offers neither. dnsmasq may be applied again although it already blocks,
  // which brings its names up to date.
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"dnsmasq AR", "unbound A-", "bind --"}));
  // One busy period for the first read, during which no change was asked of the driver.
  EXPECT_EQ(busyCalls_, (std::vector<bool>{true, false}));
  EXPECT_TRUE(driver_.Calls().empty());
}

TEST_F(DnsServersWindow, ApplyRunsOnAWorkerThenTellsAndReadsAgain) {
  // The gate is closed before the click, so the change cannot finish before the checks that need
  // it under way.
  driver_.Hold();
  QTest::mouseClick(dialog_.ApplyButton(DnsServerKind::kUnbound), Qt::LeftButton);
  // Waits until the worker stands inside the driver; a busy window alone would not prove that the
  // change has got that far.
  QTRY_VERIFY_WITH_TIMEOUT(driver_.Waiting(), 5000);
  // The change waits: every button is off, closing waits, and the window's thread goes on.
  EXPECT_TRUE(dialog_.IsBusy());
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"dnsmasq --", "unbound --", "bind --"}));
  EXPECT_FALSE(Close()->isEnabled());
  // Escape and a direct reject() are both tried, and neither may close the window while the worker
  // runs.
  QTest::keyClick(&dialog_, Qt::Key_Escape);
  dialog_.reject();
  EXPECT_TRUE(dialog_.isVisible());
  // This timer fires only if the window's thread handles events, so it shows that the thread is
  // not blocked by the parked change.
  bool answered = false;
  QTimer::singleShot(0, &dialog_, [&answered] { answered = true; });
  QTRY_VERIFY_WITH_TIMEOUT(answered, 5000);
  EXPECT_TRUE(messages_.Texts().empty());
  EXPECT_EQ(busyCalls_, (std::vector<bool>{true, false, true}));

  driver_.Release();
  QTRY_VERIFY_WITH_TIMEOUT(!dialog_.IsBusy(), 5000);
  EXPECT_FALSE(driver_.RanOnWindowThread());
  EXPECT_EQ(driver_.Calls(), std::vector<std::string>{"apply unbound"});
  // The same change built by hand. The full text is compared with DnsChangeText, and the fixed
  // opening words below guard against that function itself going wrong.
  DnsChangeOutcome applied;
  applied.reload = DnsReload::kReloaded;
  applied.names = FakeDriver::kNames;
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, DnsChangeText(DnsServerKind::kUnbound, false, applied));
  // rfind with position 0 looks at the very start of the text and nowhere else, so a result of 0
  // means "begins with".
  EXPECT_EQ(messages_.Messages()[0].text.rfind("unbound blocks the same 23 names", 0), 0u);
  EXPECT_EQ(messages_.Messages()[0].icon, MessageIcon::Information);
  EXPECT_EQ(messages_.Messages()[0].owner, static_cast<const QWidget*>(&dialog_));
  // The status went from 0 to 23 names, which the window can know only by reading the servers
  // again after the change.
  EXPECT_EQ(Text(DnsServerKind::kUnbound), "Runs, blocks 23 names");
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"dnsmasq AR", "unbound AR", "bind --"}));
  // The change and the read after it form one busy period, so just one true and one false are
  // added.
  EXPECT_EQ(busyCalls_, (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(Close()->isEnabled());
  QTest::mouseClick(Close(), Qt::LeftButton);
  EXPECT_FALSE(dialog_.isVisible());
}

TEST_F(DnsServersWindow, RemoveTakesTheNamesOut) {
  QTest::mouseClick(dialog_.RemoveButton(DnsServerKind::kDnsmasq), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog_.IsBusy(), 5000);
  EXPECT_EQ(driver_.Calls(), std::vector<std::string>{"remove dnsmasq"});
  ASSERT_EQ(messages_.Messages().size(), 1u);
  // Only the opening words are fixed, and the whole message is printed if they differ.
  EXPECT_EQ(messages_.Messages()[0].text.rfind(
                "dnsmasq no longer blocks the names of this program: its configuration is as "
                "before.",
                0),
            0u)
      << messages_.Messages()[0].text;
  EXPECT_EQ(messages_.Messages()[0].icon, MessageIcon::Information);
  // Removing clears the applied names but leaves the server installed and running, so Apply stays
  // on and Remove goes off.
  EXPECT_EQ(Text(DnsServerKind::kDnsmasq), "Runs, blocks nothing of this program");
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"dnsmasq A-", "unbound A-", "bind --"}));
}

TEST_F(DnsServersWindow, AFailureIsToldAndTheStatusStays) {
  // The server's own checker refused: an error.
  DnsCommandOutcome refused;
  // This failure lies in the change itself: the outcome's own result keeps its default, and the
  // reason travels in change.result and detail.
  refused.change.result = DnsChange::kCheckFailed;
  refused.change.detail = "unknown option";
  driver_.FailNext(refused);
  QTest::mouseClick(dialog_.ApplyButton(DnsServerKind::kDnsmasq), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog_.IsBusy(), 5000);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            DnsChangeText(DnsServerKind::kDnsmasq, false, refused.change));
  EXPECT_EQ(messages_.Messages()[0].icon, MessageIcon::Error);
  // Still 5 and not 23: the driver returned the failure before it touched the status.
  EXPECT_EQ(Text(DnsServerKind::kDnsmasq), "Runs, blocks 5 names");
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"dnsmasq AR", "unbound A-", "bind --"}));
  // Emptied so that the second failure can again be checked as the one message.
  messages_.Clear();

  // The password prompt was dismissed: the service's words for it.
  DnsCommandOutcome dismissed;
  // Here the outcome's own result is set instead, so the words and the icon come from the
  // service's ChangeFailure and not from DnsChangeText.
  dismissed.result = HostsRewriteResult::NotAuthorized;
  driver_.FailNext(dismissed);
  QTest::mouseClick(dialog_.RemoveButton(DnsServerKind::kDnsmasq), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog_.IsBusy(), 5000);
  const platform::Notice expected = service_.ChangeFailure(HostsRewriteResult::NotAuthorized);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, expected.text);
  EXPECT_EQ(messages_.Messages()[0].icon, expected.icon);
  EXPECT_EQ(Text(DnsServerKind::kDnsmasq), "Runs, blocks 5 names");
}

TEST(DnsServersWindowEnd, ClosingWaitsForTheWorker) {
  MessageRecorder messages;
  FakeDriver driver;
  // Only dnsmasq is set; the other servers are read with a default status.
  driver.Set(DnsServerKind::kDnsmasq, Status(true, false, false, 0));
  std::vector<bool> busy;
  {
    // The inner block destroys the dialog while its first read is unfinished. The driver and the
    // busy list are declared outside it, so they outlive the worker that uses them.
    DnsServersDialog dialog([](DnsServerKind, bool) { return CommandOutcome(); },
                            [&driver](DnsServerKind kind) { return driver.Read(kind); });
    dialog.SetBusyCallback([&busy](bool b) { busy.push_back(b); });
    // No event is waited for between show() and the checks below, so the result of the read has
    // not been taken up and the window still counts as busy.
    dialog.show();
    // The first read has started; the window goes while it runs.
    EXPECT_TRUE(dialog.IsBusy());
    EXPECT_EQ(dialog.StatusText(DnsServerKind::kDnsmasq).toStdString(), "Looking…");
    EXPECT_FALSE(dialog.ApplyButton(DnsServerKind::kDnsmasq)->isEnabled());
  }
  // The closing false comes from the window's end, so whoever waits on the callback is not left
  // holding its commands.
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
  EXPECT_TRUE(messages.Texts().empty());
}

}  // namespace
