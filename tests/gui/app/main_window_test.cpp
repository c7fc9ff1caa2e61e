// The main window on the offscreen platform, driven with real mouse and key events, over a
// scratch hosts file and a scratch settings.db.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "core/catalogue/catalogue.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/section.h"
#include "core/platform/file_lock.h"
#include "gui/app/about_dlg.h"
#include "gui/app/blocking_state.h"
#include "gui/app/main_layout.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/app/window_thread_message.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/hyperlink.h"
#include "gui/controls/shade_button.h"
#include "gui/platform/qt_message.h"
#include "gui/shell/shell.h"
#include "hooked_backend.h"
#include "manual_clock.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

const std::string kForeign = "127.0.0.1 localhost\n::1 localhost\n";

// The lines a blocked catalogue website stands for in the section: each host for IPv4 and IPv6.
std::string CatalogueLines(const std::string& name) {
  std::string lines;
  GetBuiltinEntryLines(name, lines);
  std::string section;
  for (size_t at = lines.find("\n0.0.0.0 "); at != std::string::npos;) {
    const size_t next = lines.find('\n', at + 1);
    const std::string host = lines.substr(at + 9, next == std::string::npos ? next : next - at - 9);
    section += "0.0.0.0 " + host + "\n:: " + host + "\n";
    at = next;
  }
  return section;
}

// The row's colours as the list's colour columns show them: "text/background".
std::string RowColors(CEnhancedListCtrl& list, int row) {
  const auto cell = [&](int column) {
    return list.model()->index(row, column).data().toString().toStdString();
  };
  return cell(list.TextColorColumn()) + "/" + cell(list.BackColorColumn());
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    hosts_ = dir_.File("hosts");
    WriteFileBytes(hosts_, kForeign);
    dlg_ = std::make_unique<CQuillmereDlg>();
    dlg_->Settings().SetSettingsFilePath(dir_.File("settings.db"));
    dlg_->SetBackend(std::make_unique<HostsFileBackend>(hosts_));
    dlg_->OnInitDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg_.get()));
  }

  void TearDown() override {
    g_bBlockingInProgress.store(false);
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
    }
    dlg_.reset();
  }

  CEnhancedListCtrl& List() { return dlg_->WebsiteList(); }
  WebsiteTable& Table() { return dlg_->Table(); }
  CxShadeButton* Button(int id) { return dlg_->Button(id); }

  int Row(const std::string& name) {
    for (int r = 0; r < Table().RowCount(); ++r) {
      if (Table().Name(r) == name) {
        return r;
      }
    }
    ADD_FAILURE() << name << " not in the table";
    return -1;
  }

  QPoint RowCentre(int row) {
    List().scrollTo(List().model()->index(row, 0));
    return List().visualRect(List().model()->index(row, 0)).center();
  }

  void ClickRow(int row, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(List().viewport(), button, modifiers, RowCentre(row));
  }

  // A command's button clicked, then the worker served until it has ended.
  void ClickAndApply(int id) {
    QTest::mouseClick(Button(id), Qt::LeftButton);
    dlg_->WaitForBlockingWorker();
  }

  // A right click on a row: the press selects, the platform's context-menu request follows.
  QMenu* OpenMenuOn(int row) {
    ClickRow(row, Qt::RightButton);
    const QPoint at = RowCentre(row);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, List().viewport()->mapToGlobal(at));
    QApplication::sendEvent(List().viewport(), &request);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  std::vector<std::string> Statuses() {
    std::vector<std::string> statuses;
    for (int r = 0; r < Table().RowCount(); ++r) {
      statuses.push_back(Table().Cell(r, kColumnStatus));
    }
    return statuses;
  }

  ScratchDir dir_;
  std::string hosts_;
  MessageRecorder messages_;
  std::unique_ptr<CQuillmereDlg> dlg_;
};

TEST_F(MainWindow, StartsFilledMaximisedAndLaidOut) {
  EXPECT_EQ(dlg_->windowTitle(), "Korvane Hostgarde");
  EXPECT_TRUE(dlg_->isMaximized());
  EXPECT_TRUE(dlg_->LayoutReady());
  EXPECT_EQ(dlg_->minimumSize(), QSize(760, 580));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("settings.db")));
  EXPECT_EQ(Table().RowCount(), 30);
  EXPECT_EQ(Table().Cell(0, kColumnWebsite), " Amazon Prime");
  // Placed by the layout for the window's size, with the measures taken at set-up.
  const int cx = dlg_->width();
  const int cy = dlg_->height();
  const MainWindowMeasures& m = dlg_->Measures();
  EXPECT_EQ(m.bannerHeight, 80);
  EXPECT_EQ(List().geometry(), QRect(13, 100, cx - 25, cy - 254));
  // The check line under it, hidden until a check has run.
  EXPECT_EQ(dlg_->HostsCheckLine()->geometry(), QRect(13, cy - 150, cx - 25, 16));
  EXPECT_FALSE(dlg_->HostsCheckLine()->isVisible());
  EXPECT_EQ(Button(kIdReport)->pos(), QPoint(cx - m.reportWidth - 20, cy - 55));
  EXPECT_EQ(Button(kIdBlock)->pos(), QPoint((cx - 25) / 2 - (2 * m.blockWidth + 30), cy - 120));
  EXPECT_TRUE(dlg_->Link(kIdHelp)->isVisible());
  EXPECT_NE(dlg_->Link(kIdHelp)->LinkUrl().find("guide/index.html"), std::string::npos);
  EXPECT_EQ(dlg_->Link(kIdHelp)->toolTip().toStdString(), "Get more Help on using Hostgarde");
  EXPECT_EQ(dlg_->Link(kIdAbout)->y(), 60);
  EXPECT_FALSE(Button(kIdRefreshStatus)->isVisible());
  EXPECT_FALSE(Button(kIdRefresh)->isVisible());
  EXPECT_EQ(List().GetColumnWidth(0), 200);
  EXPECT_EQ(List().GetColumnWidth(1), 6 * (((cx - 250) * 10) / 100));
  EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(MainWindow, BlockOnTheSelectedRowMarksAppliesAndReports) {
  const int reddit = Row("Reddit");
  ClickRow(reddit);
  EXPECT_TRUE(Button(kIdBlock)->isEnabled());
  EXPECT_FALSE(Button(kIdUnblock)->isEnabled());

  QTest::mouseClick(Button(kIdBlock), Qt::LeftButton);
  // Marked: black on red, the request in the Pending cell, the selection gone. The worker waits
  // for this thread before it disables anything.
  EXPECT_EQ(RowColors(List(), reddit), "0/255");
  EXPECT_EQ(Table().Cell(reddit, kColumnPending), "Blocked");
  EXPECT_EQ(List().GetFirstSelectedItem(), -1);
  EXPECT_TRUE(dlg_->IsBlockingWorkerRunning());
  dlg_->WaitForBlockingWorker();

  EXPECT_EQ(Table().Cell(reddit, kColumnStatus), "Blocked");
  EXPECT_EQ(Table().Cell(reddit, kColumnPending), "");
  EXPECT_EQ(RowColors(List(), reddit), "255/16777215");
  const std::string written = ReadFileBytes(hosts_);
  EXPECT_EQ(written.rfind(kForeign, 0), 0u);
  EXPECT_NE(written.find(CatalogueLines("Reddit")), std::string::npos);
  EXPECT_EQ(written.find("facebook"), std::string::npos);

  const auto messages = messages_.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, kBlockingSuccessMessage);
  EXPECT_EQ(messages[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(messages[0].owner, static_cast<const void*>(static_cast<QWidget*>(dlg_.get())));

  // After the apply: Block and Unblock wait for the next selection; the others are back.
  EXPECT_FALSE(Button(kIdBlock)->isEnabled());
  EXPECT_FALSE(Button(kIdUnblock)->isEnabled());
  for (int id : {kIdReport, kIdSettings, kIdBlockAll, kIdUnblockAll, kIdRefreshStatus}) {
    EXPECT_TRUE(Button(id)->isEnabled()) << id;
  }
  EXPECT_FALSE(Button(kIdRefresh)->isEnabled());
  ClickRow(reddit);
  EXPECT_TRUE(Button(kIdUnblock)->isEnabled());
  EXPECT_FALSE(Button(kIdBlock)->isEnabled());

  // The statuses were saved: a fresh load sees Reddit blocked.
  SettingsData stored;
  stored.SetSettingsFilePath(dir_.File("settings.db"));
  stored.InitBuiltinSiteNames();
  stored.ReadSettingsFromFile();
  EXPECT_EQ(
      stored.builtinSiteStatus[static_cast<size_t>(std::stoi(Table().Cell(reddit, kColumnKey)))],
      1);

  // Unblock takes it out again.
  ClickAndApply(kIdUnblock);
  EXPECT_EQ(Table().Cell(reddit, kColumnStatus), "Not Blocked");
  EXPECT_EQ(ReadFileBytes(hosts_).find("reddit"), std::string::npos);
  EXPECT_EQ(messages_.Texts().size(), 2u);
}

// With the program's real message boxes: the worker's success message is a modal box on the
// window's thread, shown after the flag was cleared and while the worker waits for it.
TEST_F(MainWindow, SuccessMessageBoxWaitsOnTheWindowThread) {
  platform::InstallQtMessageHandler();
  ShowMessagesOnWindowThread();
  std::string shownText;
  bool workerWaiting = false;
  int flagWhileShown = -1;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shownText = box->text().toStdString();
      workerWaiting = dlg_->IsBlockingWorkerRunning();
      flagWhileShown = g_bBlockingInProgress.load();
      EXPECT_FALSE(Button(kIdBlockAll)->isEnabled());  // enabled again only after the box
      box->accept();
    }
  });
  poll.start(20);
  ClickAndApply(kIdBlockAll);
  poll.stop();
  platform::SetMessageHandler({});
  EXPECT_EQ(shownText, kBlockingSuccessMessage);
  EXPECT_TRUE(workerWaiting);
  EXPECT_EQ(flagWhileShown, 0);
  EXPECT_TRUE(Button(kIdBlockAll)->isEnabled());
}

// The worker of Block All reaches the window's thread a few times in all (buttons, the settled
// rows, the message), never once per row or cell: no more often with 130 rows than with 30.
TEST_F(MainWindow, BlockAllCrossesToTheWindowThreadAFewTimesWhateverTheRows) {
  struct CrossingCounter : QObject {
    int crossings = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      crossings += event->type() == QEvent::MetaCall ? 1 : 0;
      return false;
    }
  };
  auto crossingsOfBlockAll = [this] {
    CrossingCounter counter;
    qApp->installEventFilter(&counter);
    ClickAndApply(kIdBlockAll);
    qApp->removeEventFilter(&counter);
    return counter.crossings;
  };
  const int with30 = crossingsOfBlockAll();
  for (int i = 0; i < 100; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_EQ(dlg_->Settings().AddWebsiteListToFile("Mine " + n, "mine" + n + ".example"), 1);
  }
  dlg_->RefreshListStatus();
  ASSERT_EQ(Table().RowCount(), 130);
  const int with130 = crossingsOfBlockAll();
  EXPECT_LE(with30, 10);  // the requests of the worker and the window's own queued calls
  EXPECT_LE(with130, 10);
}

TEST_F(MainWindow, BlockAllThenUnblockAll) {
  ClickAndApply(kIdBlockAll);
  EXPECT_EQ(Statuses(), std::vector<std::string>(30, "Blocked"));
  const std::string written = ReadFileBytes(hosts_);
  for (int r = 0; r < Table().RowCount(); ++r) {
    EXPECT_NE(written.find(CatalogueLines(Table().Name(r))), std::string::npos) << r;
  }
  EXPECT_NE(written.find(kSectionStartMarker), std::string::npos);

  ClickAndApply(kIdUnblockAll);
  EXPECT_EQ(Statuses(), std::vector<std::string>(30, "Not Blocked"));
  EXPECT_EQ(ReadFileBytes(hosts_).find("0.0.0.0"), std::string::npos);
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>(2, kBlockingSuccessMessage));
}

// The worker reads and writes the rows by index: header clicks while it runs are refused, so
// that the table, the hosts file and settings.db end up telling the same story.
TEST_F(MainWindow, HeaderClicksWhileTheWorkerRunsAreRefused) {
  ClickRow(Row("Reddit"));
  ClickAndApply(kIdBlock);  // one website blocked before, the others not
  messages_.Clear();
  auto rows = [this] {
    std::vector<std::string> names;
    for (int r = 0; r < Table().RowCount(); ++r) {
      names.push_back(Table().Name(r) + "|" + Table().Cell(r, kColumnStatus) + "|" +
                      Table().Cell(r, kColumnPending));
    }
    return names;
  };
  std::vector<std::string> expected;
  for (int r = 0; r < Table().RowCount(); ++r) {
    expected.push_back(Table().Name(r) + "|Not Blocked|");
  }
  QHeaderView* header = List().header();
  auto clickHeader = [&](int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 20, header->height() / 2));
  };

  // The worker is held in its write, as a password prompt would hold it, so that every click
  // surely lands while it runs; the window's thread serves its requests meanwhile.
  std::atomic<bool> writing{false};
  std::atomic<bool> release{false};
  dlg_->SetBackend(std::make_unique<HookedBackend>(hosts_, [&] {
    writing.store(true);
    while (!release.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }));
  struct Restore {
    std::atomic<bool>& release;
    ~Restore() { release.store(true); }
  } restore{release};

  QTest::mouseClick(Button(kIdUnblockAll), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(writing.load(), 5000);
  for (int column = 0; column < 3; ++column) {
    clickHeader(column);
    QCoreApplication::processEvents();
  }
  release.store(true);
  dlg_->WaitForBlockingWorker();
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kBlockingSuccessMessage});

  EXPECT_EQ(rows(), expected);  // in the same order, every one unblocked, nothing pending
  EXPECT_EQ(ReadFileBytes(hosts_).find("0.0.0.0"), std::string::npos);
  EXPECT_EQ(Sqlite3(dir_.File("settings.db"), "SELECT count(*) FROM Settings WHERE ValueInt <> 0"),
            "0\n");

  // Once the worker has ended, a click sorts again.
  clickHeader(0);
  EXPECT_NE(rows(), expected);
}

TEST_F(MainWindow, WindowGoneWhileItsWorkerRunsWaitsForIt) {
  QTest::mouseClick(Button(kIdBlockAll), Qt::LeftButton);
  ASSERT_TRUE(dlg_->IsBlockingWorkerRunning());
  dlg_.reset();  // serves the worker's requests until it has ended
  EXPECT_NE(ReadFileBytes(hosts_).find(CatalogueLines("YouTube")), std::string::npos);
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kBlockingSuccessMessage});
}

TEST_F(MainWindow, FailedOperationLeavesEveryRowAsItWas) {
  ClickRow(Row("Reddit"));
  ClickAndApply(kIdBlock);
  messages_.Clear();
  const std::vector<std::string> before = Statuses();
  const std::string hostsBefore = ReadFileBytes(hosts_);
  dlg_->SetBackend(std::make_unique<HostsFileBackend>(dir_.File("missing-hosts")));

  ClickAndApply(kIdUnblockAll);
  EXPECT_EQ(Statuses(), before);
  for (int r = 0; r < Table().RowCount(); ++r) {
    EXPECT_EQ(Table().Cell(r, kColumnPending), "") << r;
    EXPECT_EQ(RowColors(List(), r), Table().IsBlocked(r) ? "255/16777215" : "0/16777215") << r;
  }
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kHostsNotFoundMessage});
  EXPECT_EQ(ReadFileBytes(hosts_), hostsBefore);
  EXPECT_TRUE(Button(kIdBlockAll)->isEnabled());
}

// The window's commands wait for another command by the clock the window is given: held by another
// program for longer than the wait, Block All gives way with its message and changes nothing.
TEST_F(MainWindow, ACommandHeldUpLongerThanTheWaitGivesWayByTheWindowsClock) {
  platform::FileLock other;
  ASSERT_EQ(other.Acquire(dlg_->Service().CommandLockPath(), std::chrono::milliseconds(0)),
            platform::FileLock::Result::Locked);
  ManualClock clock;
  dlg_->SetClock(clock);
  const std::vector<std::string> before = Statuses();
  messages_.Clear();

  ClickAndApply(kIdBlockAll);
  EXPECT_GE(clock.Elapsed(), kCommandLockWait);
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kCommandBusyMessage});
  EXPECT_EQ(Statuses(), before);
  EXPECT_EQ(ReadFileBytes(hosts_), kForeign);
  dlg_->SetClock(platform::SystemClock());
}

// The order in which a Block shows its effects, with the program's real message boxes on the
// window's thread: the rows are settled and the selection gone before a box tells the outcome,
// also when the statuses cannot be saved (the box then warns, and no success is told).
TEST_F(MainWindow, ABlockSettlesTheRowsBeforeItTellsTheOutcome) {
  platform::InstallQtMessageHandler();
  ShowMessagesOnWindowThread();
  struct Seen {
    std::string text;
    std::string status;
    std::string pending;
    int selected;
  };
  std::vector<Seen> seen;
  const int reddit = Row("Reddit");
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen.push_back({box->text().toStdString(), Table().Cell(reddit, kColumnStatus),
                      Table().Cell(reddit, kColumnPending), List().GetFirstSelectedItem()});
      box->accept();
    }
  });
  poll.start(20);
  const std::string notSaved = [&] {
    std::string text = kStatusNotSavedMessage;
    return text.replace(text.find("%s"), 2, dir_.File("settings.db"));
  }();
  struct Case {
    const char* what;
    bool saveFails;
    std::string message;
  };
  for (const Case& c :
       {Case{"saved", false, kBlockingSuccessMessage}, Case{"not saved", true, notSaved}}) {
    SCOPED_TRACE(c.what);
    if (c.saveFails) {
      Sqlite3(dir_.File("settings.db"),
              "CREATE TRIGGER refuse BEFORE UPDATE ON Settings "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    seen.clear();
    const std::string next = Table().IsBlocked(reddit) ? "Not Blocked" : "Blocked";
    ClickRow(reddit);
    ClickAndApply(Table().IsBlocked(reddit) ? kIdUnblock : kIdBlock);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, c.message);
    EXPECT_EQ(seen[0].status, next);
    EXPECT_EQ(seen[0].pending, "");
    EXPECT_EQ(seen[0].selected, -1);
  }
  poll.stop();
  platform::SetMessageHandler({});
}

// Block and Unblock are enabled only for a selected row whose status they change: not at start,
// not once the selection is gone.
TEST_F(MainWindow, BlockAndUnblockWaitForASelectedRow) {
  ASSERT_EQ(List().GetFirstSelectedItem(), -1);
  EXPECT_FALSE(Button(kIdBlock)->isEnabled());
  EXPECT_FALSE(Button(kIdUnblock)->isEnabled());
  const int reddit = Row("Reddit");
  ClickRow(reddit);
  EXPECT_TRUE(Button(kIdBlock)->isEnabled());
  ClickRow(reddit, Qt::LeftButton, Qt::ControlModifier);  // the selection taken off again
  ASSERT_EQ(List().GetFirstSelectedItem(), -1);
  EXPECT_FALSE(Button(kIdBlock)->isEnabled());
  EXPECT_FALSE(Button(kIdUnblock)->isEnabled());
  // The Enter key's refresh builds the rows again, unselected.
  ClickRow(reddit);
  QTest::keyClick(dlg_.get(), Qt::Key_Return);
  EXPECT_FALSE(Button(kIdBlock)->isEnabled());
}

// While a command's worker still runs after the operation (the success message is up), a new
// selection leaves Block and Unblock disabled: an enabled button always starts its command.
TEST_F(MainWindow, ASelectionWhileTheCommandEndsEnablesNothingThatCannotRun) {
  platform::InstallQtMessageHandler();
  ShowMessagesOnWindowThread();
  bool enabledDuringMessage = true;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      EXPECT_FALSE(g_bBlockingInProgress.load());
      EXPECT_TRUE(dlg_->IsBlockingWorkerRunning());
      List().SetItemSelected(Row("YouTube"), true);
      enabledDuringMessage = Button(kIdBlock)->isEnabled() || Button(kIdUnblock)->isEnabled();
      box->accept();
    }
  });
  poll.start(20);
  ClickRow(Row("Reddit"));
  ClickAndApply(kIdBlock);
  poll.stop();
  platform::SetMessageHandler({});
  EXPECT_FALSE(enabledDuringMessage);
  EXPECT_FALSE(Button(kIdBlock)->isEnabled());
  // Once the command has ended, the next selection enables the command that fits, and it runs.
  ClickRow(Row("Hulu"));
  ClickRow(Row("YouTube"));
  ASSERT_TRUE(Button(kIdBlock)->isEnabled());
  ClickAndApply(kIdBlock);
  EXPECT_TRUE(Table().IsBlocked(Row("YouTube")));
}

// Typing a website's first letters in the list goes to it by the name it shows (the cells keep
// their leading blank, and so does a copy of the name).
TEST_F(MainWindow, TypingInTheListFindsAWebsiteByItsName) {
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setActiveWindow(dlg_.get());
  List().setFocus(Qt::TabFocusReason);
  const auto current = [this] {
    const int row = List().currentIndex().row();
    return row < 0 ? std::string() : Table().Name(row);
  };
  const auto selected = [this] {
    const int row = List().GetFirstSelectedItem();
    return row < 0 ? std::string() : Table().Name(row);
  };
  QApplication::setKeyboardInputInterval(60000);  // the letters below make one text
  QTest::keyClicks(&List(), "tw");
  EXPECT_EQ(current(), "Twitch");
  EXPECT_EQ(selected(), "Twitch");
  EXPECT_TRUE(Button(kIdBlock)->isEnabled());
  QApplication::setKeyboardInputInterval(0);  // every letter starts a new text
  QTest::keyClick(&List(), Qt::Key_R);
  EXPECT_EQ(current(), "Reddit");
  // The same letter again goes on to the next name that starts with it.
  QTest::keyClick(&List(), Qt::Key_T);
  EXPECT_EQ(current(), "Tagged");
  QApplication::setKeyboardInputInterval(60000);
  QTest::keyClick(&List(), Qt::Key_T);
  EXPECT_EQ(current(), "TikTok");
  QApplication::setKeyboardInputInterval(interval);

  dlg_->MenuAction(kCmdCopyWebsite)->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), " TikTok");
}

// Block from the keyboard: the Block button gives up the focus while the command runs (it is
// disabled), and the focus comes back to the list, not to the first link that took it.
TEST_F(MainWindow, AfterABlockFromTheKeyboardTheFocusIsBackOnTheList) {
  QApplication::setActiveWindow(dlg_.get());
  List().setFocus(Qt::TabFocusReason);
  QTest::keyClick(&List(), Qt::Key_R);
  ASSERT_TRUE(Button(kIdBlock)->isEnabled());
  QTest::keyClick(&List(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), Button(kIdBlock));
  QTest::keyClick(Button(kIdBlock), Qt::Key_Space);
  ASSERT_TRUE(dlg_->IsBlockingWorkerRunning());
  dlg_->WaitForBlockingWorker();
  EXPECT_TRUE(Table().IsBlocked(Row("Reddit")));
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "websiteList");
  // Enter now is the window's refresh, not the "Hosts File" menu.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(dlg_->HostsFileMenu()->isVisible());
}

TEST_F(MainWindow, BlockWithoutSelectionDoesNothing) {
  ASSERT_EQ(List().GetFirstSelectedItem(), -1);
  QTest::mouseClick(Button(kIdBlock), Qt::LeftButton);
  EXPECT_FALSE(dlg_->IsBlockingWorkerRunning());
  EXPECT_EQ(ReadFileBytes(hosts_), kForeign);
  EXPECT_TRUE(messages_.Texts().empty());
}

TEST_F(MainWindow, BlockActsOnTheTopmostSelectedRow) {
  const int first = Row("Instagram");
  const int second = Row("Twitch");
  ASSERT_LT(first, second);
  ClickRow(second);
  ClickRow(first, Qt::LeftButton, Qt::ControlModifier);
  ClickAndApply(kIdBlock);
  EXPECT_EQ(Table().Cell(first, kColumnStatus), "Blocked");
  EXPECT_EQ(Table().Cell(second, kColumnStatus), "Not Blocked");
}

TEST_F(MainWindow, SelectionEnablesTheFittingCommand) {
  ClickAndApply(kIdBlockAll);
  ClickRow(Row("YouTube"));
  EXPECT_TRUE(Button(kIdUnblock)->isEnabled());
  EXPECT_FALSE(Button(kIdBlock)->isEnabled());
  ClickRow(Row("Reddit"));
  ClickAndApply(kIdUnblock);
  ClickRow(Row("Reddit"));
  EXPECT_TRUE(Button(kIdBlock)->isEnabled());
  EXPECT_FALSE(Button(kIdUnblock)->isEnabled());

  // While an operation runs, a selection change leaves both alone.
  g_bBlockingInProgress.store(true);
  ClickRow(Row("YouTube"));
  EXPECT_TRUE(Button(kIdBlock)->isEnabled());
  EXPECT_FALSE(Button(kIdUnblock)->isEnabled());
}

TEST_F(MainWindow, ContextMenuFollowsTheStatusAndIsRefusedWhileBlocking) {
  const int reddit = Row("Reddit");
  ClickRow(reddit);
  g_bBlockingInProgress.store(true);
  EXPECT_EQ(OpenMenuOn(reddit), nullptr);
  g_bBlockingInProgress.store(false);

  QMenu* menu = OpenMenuOn(reddit);
  ASSERT_EQ(menu, dlg_->ContextMenu());
  EXPECT_TRUE(dlg_->MenuAction(kCmdBlock)->isEnabled());
  EXPECT_FALSE(dlg_->MenuAction(kCmdUnblock)->isEnabled());
  // Block from the menu, chosen with the mouse.
  QAction* block = dlg_->MenuAction(kCmdBlock);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(block).center());
  dlg_->WaitForBlockingWorker();
  EXPECT_EQ(Table().Cell(reddit, kColumnStatus), "Blocked");

  ClickRow(reddit);
  menu = OpenMenuOn(reddit);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(dlg_->MenuAction(kCmdBlock)->isEnabled());
  EXPECT_TRUE(dlg_->MenuAction(kCmdUnblock)->isEnabled());
  menu->close();

  // The menu's items and their order.
  std::vector<std::string> texts;
  for (QAction* action : dlg_->ContextMenu()->actions()) {
    texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  const std::vector<std::string> expected = {
      "Block",     "-", "Unblock",     "-", "Schedule…",     "-", "Block for…", "-",
      "Block All", "-", "Unblock All", "-", "Visit Website", "-", "Copy  >>"};
  EXPECT_EQ(texts, expected);
}

TEST_F(MainWindow, NoMenuWithoutASelectedRow) {
  // The menu key, say, with nothing selected.
  ASSERT_EQ(List().GetFirstSelectedItem(), -1);
  const QPoint at = RowCentre(2);
  QContextMenuEvent request(QContextMenuEvent::Keyboard, at, List().viewport()->mapToGlobal(at));
  QApplication::sendEvent(List().viewport(), &request);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(MainWindow, CloseIsRefusedWhileBlockingAndAcceptedAfter) {
  g_bBlockingInProgress.store(true);
  dlg_->close();
  QTest::keyClick(dlg_.get(), Qt::Key_Escape);
  EXPECT_TRUE(dlg_->isVisible());
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>(2, kBlockingInProgressMessage));
  EXPECT_EQ(messages_.Messages()[0].icon, platform::MessageIcon::Warning);

  g_bBlockingInProgress.store(false);
  const std::string stored = ReadFileBytes(dir_.File("settings.db"));
  QTest::keyClick(dlg_.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_EQ(dlg_->result(), QDialog::Rejected);
  EXPECT_EQ(ReadFileBytes(dir_.File("settings.db")), stored);  // nothing saved on close
}

TEST_F(MainWindow, EnterRefreshesAndKeepsTheWindowOpen) {
  const int reddit = Row("Reddit");
  Table().SetCell(reddit, kColumnPending, "Blocked");
  Table().SetRowColor(reddit, 0, 255);
  dlg_->Settings().builtinSiteStatus[3] = 1;  // a status changed behind the table's back
  List().setFocus();
  QTest::keyClick(&List(), Qt::Key_Return);
  EXPECT_TRUE(dlg_->isVisible());
  EXPECT_EQ(Table().Cell(Row("Reddit"), kColumnPending), "");
  EXPECT_EQ(RowColors(List(), Row("Reddit")), "0/16777215");
  EXPECT_EQ(Table().Cell(Row(dlg_->Settings().builtinSiteNames[3]), kColumnStatus), "Blocked");
}

TEST_F(MainWindow, CopyCommandsPutTheCellsOnTheClipboard) {
  ASSERT_EQ(dlg_->Settings().AddWebsiteListToFile("Mine", "mine.example,www.mine.example"), 1);
  dlg_->RefreshListStatus();
  struct Case {
    const char* row;
    int command;
    const char* text;
  };
  const Case cases[] = {
      {"Facebook", kCmdCopyWebsite, " Facebook"},
      {"Facebook", kCmdCopyStatus, "Not Blocked"},
      {"Reddit", kCmdCopyDomains, "www.reddit.com"},
      {"Mine", kCmdCopyRow, " Mine | mine.example,www.mine.example | Not Blocked"},
  };
  for (const Case& c : cases) {
    ClickRow(Row(c.row));
    dlg_->MenuAction(c.command)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.text) << c.command;
  }
  // The status as the cell shows it, while a Pending status waits.
  const int reddit = Row("Reddit");
  Table().SetCell(reddit, kColumnPending, "Blocked");
  ClickRow(reddit);
  dlg_->MenuAction(kCmdCopyStatus)->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Not Blocked");
}

TEST_F(MainWindow, VisitWebsiteOpensTheHostThroughTheShell) {
  ASSERT_EQ(dlg_->Settings().AddWebsiteListToFile("Mine", "mine.example,www.mine.example"), 1);
  dlg_->RefreshListStatus();
  std::vector<std::string> opened;
  UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url.toString().toStdString());
    return true;
  });
  ClickRow(Row("Reddit"));
  QMenu* menu = OpenMenuOn(Row("Reddit"));
  ASSERT_NE(menu, nullptr);
  QAction* visit = dlg_->MenuAction(kCmdVisitWebsite);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(visit).center());
  ClickRow(Row("Mine"));
  visit->trigger();
  SetUrlOpener(previous);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.reddit.com", "https://mine.example"}));
}

TEST_F(MainWindow, AboutLabelOpensTheAboutBox) {
  std::vector<std::string> launched;
  auto previous =
      CStaticHyperLink::SetLauncher([&](const std::string& url) { launched.push_back(url); });
  std::vector<std::string> seen;
  QTimer::singleShot(0, dlg_.get(), [&] {
    auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    seen.push_back(about->windowTitle().toStdString());
    // Every text of the box but the link's, top to bottom: nothing beside the three lines.
    std::vector<QLabel*> labels;
    for (QLabel* label : about->findChildren<QLabel*>()) {
      if (label != about->Link() && !label->text().isEmpty()) {
        labels.push_back(label);
      }
    }
    std::sort(labels.begin(), labels.end(),
              [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
    for (const QLabel* label : labels) {
      seen.push_back(label->text().toStdString());
    }
    // The link opens the product's page and leaves the box open; its text stays blue.
    QTest::mouseMove(about->Link(), QPoint(5, 5));
    EXPECT_EQ(about->Link()->CurrentColor(), about->Link()->NormalColor());
    EXPECT_GT(BlueOf(about->Link()->CurrentColor()), RedOf(about->Link()->CurrentColor()));
    QTest::mouseClick(about->Link(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(about->isVisible());
    QTest::keyClick(about, Qt::Key_Escape);
  });
  QTest::mouseClick(dlg_->Link(kIdAbout), Qt::LeftButton, {}, QPoint(5, 5));
  CStaticHyperLink::SetLauncher(previous);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"About Korvane Hostgarde", "Product Information",
                                      "Korvane Hostgarde", "2021 Edition (Version 2.0.0.1)"}));
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_NE(launched[0].find("guide/index.html#about"), std::string::npos);
  EXPECT_TRUE(dlg_->isVisible());

  // Another label's click reaches the window and does nothing.
  LinkClickedEvent other(kIdHelp);
  QApplication::sendEvent(dlg_.get(), &other);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindow, ReportWritesTheRowsInDisplayOrder) {
  List().SortColumn(2);  // the user sorted by status
  const std::string path = dir_.File("status.csv");
  dlg_->SetReportSaveDialog(
      [&](platform::MessageOwner, const std::string&, ReportSaveChoice& choice) {
        choice.path = path;
        choice.format = 2;  // CSV
        return true;
      });
  ProcessStarter previousStarter = SetProcessStarter([](auto&, auto&) { return true; });
  QTest::mouseClick(Button(kIdReport), Qt::LeftButton);
  SetProcessStarter(previousStarter);
  const std::string report = ReadFileBytes(path);
  size_t at = 0;
  for (const ReportRow& row : dlg_->ReportRows()) {
    at = report.find(row.website.substr(1), at);
    ASSERT_NE(at, std::string::npos) << row.website;
  }
}

TEST_F(MainWindow, SettingsCommandIsRefusedWhileBlocking) {
  dlg_->Settings().websiteListChanged = true;
  dlg_->Settings().hostsRefreshNeeded = true;
  g_bBlockingInProgress.store(true);
  dlg_->OpenSettings();
  EXPECT_TRUE(dlg_->Settings().websiteListChanged);
  EXPECT_EQ(dlg_->SettingsWindow(), nullptr);  // not even made
  g_bBlockingInProgress.store(false);
  // Accepted now: the flags are cleared before the settings window shows.
  QTimer::singleShot(0, [this] {
    ASSERT_NE(dlg_->SettingsWindow(), nullptr);
    EXPECT_TRUE(dlg_->SettingsWindow()->isVisible());
    EXPECT_FALSE(dlg_->Settings().websiteListChanged);
    EXPECT_FALSE(dlg_->Settings().hostsRefreshNeeded);
    dlg_->SettingsWindow()->reject();
  });
  QTest::mouseClick(Button(kIdSettings), Qt::LeftButton);
  EXPECT_FALSE(dlg_->SettingsWindow()->isVisible());
}

// A domain list that another program stored in settings.db goes through the same check as a
// typed one: a list that fails it never reaches the hosts file (here it would add a line of its
// own), and the user is told once, when the window opens.
TEST(MainWindowStoredLists, AListThatFailsTheCheckIsNeverWrittenIntoTheHostsFile) {
  ScratchDir dir;
  MessageRecorder messages;
  const std::string hosts = dir.File("hosts");
  WriteFileBytes(hosts, kForeign);
  {
    SettingsData maker;
    ASSERT_EQ(maker.CreateSettingsFile(dir.File("settings.db")), 1);
  }
  Sqlite3(dir.File("settings.db"),
          "INSERT INTO CustomSites VALUES ('Good', 1, 'good.example'), "
          "('Injected', 1, 'evil.example' || char(10) || '1.2.3.4 bank.example')");
  CQuillmereDlg dlg;
  dlg.Settings().SetSettingsFilePath(dir.File("settings.db"));
  dlg.SetBackend(std::make_unique<HostsFileBackend>(hosts));
  dlg.OnInitDialog();
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find("\n\n\"Injected\"\n\n"), std::string::npos);
  EXPECT_EQ(messages.Messages()[0].owner, static_cast<const void*>(static_cast<QWidget*>(&dlg)));
  ASSERT_EQ(dlg.Table().RowCount(), 32);  // loaded and shown all the same

  messages.Clear();
  QTest::mouseClick(dlg.Button(kIdBlockAll), Qt::LeftButton);
  dlg.WaitForBlockingWorker();
  const std::string written = ReadFileBytes(hosts);
  EXPECT_NE(written.find("0.0.0.0 good.example"), std::string::npos);
  EXPECT_NE(written.find(CatalogueLines("Reddit")), std::string::npos);
  EXPECT_EQ(written.find("evil.example"), std::string::npos);
  EXPECT_EQ(written.find("bank.example"), std::string::npos);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{kBlockingSuccessMessage});
}

}  // namespace
