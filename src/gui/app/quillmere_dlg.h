// The main window: the website table with its commands.
//
// Start-up (CQuillmereApp) constructs the window and runs DoModal(): OnInitDialog loads the
// settings, asks for the login password when one is set (any end but a correct login ends the
// process with exit code 0), sets the controls up, fills the table and shows the window
// maximised; the modal run ends with an accepted close request. The window's thread runs every
// handler and owns the website table, which its list shows through a model. A blocking command
// applies its marks on a worker thread: the worker takes a copy of the rows when it starts, and
// hands the settled rows back to the window's thread in one step when it ends.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <atomic>
#include <ctime>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/hosts/verify.h"
#include "core/platform/clock.h"
#include "core/platform/message.h"
#include "core/report/report.h"
#include "core/schedule/plan.h"
#include "core/service/blocking_service.h"
#include "core/table/website_table.h"
#include "gui/app/main_layout.h"
#include "gui/controls/colorref.h"
#include "gui/controls/shaded_background.h"
#include "gui/controls/status_line.h"
#include "gui/platform/qt_message.h"
#include "gui/report/export_command.h"
#include "gui/settings/settings_dlg.h"

class BannerPicture;
class CEnhancedListCtrl;
class CStaticHyperLink;
class WebsiteTableModel;
class CxShadeButton;
class HostsBar;
class HostsFileWatch;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;

inline constexpr const char* kMainWindowCaption = "Korvane Hostgarde";
inline constexpr const char* kBlockingSuccessMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Successfully Blocked/Unblocked selected Websites on your computer.\n\nYou can close this "
    "software now, no need to run it in the background.\n\nYou may have to close and reopen the "
    "applications (like your web browsers) for changes to take effect.");
inline constexpr const char* kBlockingInProgressMessage = HG_TRANSLATE_NOOP(
    "Messages", "Website Blocking operation is in progress... Please wait for a while & try again");
// How long after a plan's edge the window applies it itself, when no system timer has by then.
inline constexpr int kPlanEdgeGraceSeconds = 2;
// The longest the window's plan timer waits before it looks at the clock again: a suspend or a
// changed clock never makes it late by more.
inline constexpr int kPlanTimerLongestMs = 60 * 1000;
// How long a due edge waits while a command or a window of the program is open.
inline constexpr int kPlanRetryMs = 1000;
// How far back, at start, the traces of what a lock could not stop are shown.
inline constexpr std::time_t kTraceShownDays = 7;

// How long a blocking command shows its marked rows before the worker starts.
inline constexpr unsigned kMarkedRowsPauseMs = 400;
// The exit code of a start that ends because settings.db is there but cannot be read whole, or
// its login password cannot be unsealed.
inline constexpr int kExitSettingsUnusable = 1;

class CQuillmereDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CQuillmereDlg(QWidget* parent = nullptr);
  // Waits for a running blocking worker (serving its requests) before the window goes.
  ~CQuillmereDlg() override;

  // ---- Start-up ----

  // OnInitDialog, then the modal run until an accepted close request. Returns the dialog result.
  int DoModal();
  // Hands over settings.db being read on another thread while the window was made: OnInitDialog
  // then takes that result (and shows its message) instead of reading the file itself.
  void TakeSettingsBeingRead(std::future<LoadedSettings> pending) {
    settingsBeingRead_ = std::move(pending);
  }
  // Icons, the generator's seed, the settings, the login, InitMainWindowControls, then shows the
  // window maximised and names the custom websites whose stored domain lists are not valid (they
  // are left out of the hosts file). Always true. Ends the process with exit code 0 when a login
  // password is set and the login window ends any other way than with a correct password, and with
  // kExitSettingsUnusable after its message when settings.db is there but cannot be used.
  bool OnInitDialog();
  // The first refresh of the table, the context menu, the decoration of the buttons and labels,
  // the measures of the layout and the caption. Always 1.
  int InitMainWindowControls();
  // True once the window is set up; the layout and the minimum size apply from then on.
  bool LayoutReady() const { return layoutReady_; }

  // ---- The table and the hosts file ----

  // Makes the hosts file agree with the table (mode 0) or re-applies it without saving statuses
  // (BlockingMode::kReapply), on the window's thread. 1/0; a failure shows its message. Once the
  // rows are settled the first selected row loses its selection.
  int PerformBlockingOperation(BlockingMode mode);
  // Shows the outcome of a check of what the hosts file blocks: one line under the list (cut to
  // its width) and, whole, as the tooltip of that line and below the list's own tooltip.
  void ShowHostsCheck(const VerifyReport& report);
  // The same line while a check runs: "Checking the blocked names…".
  void ShowHostsCheckRunning();
  // The line under the list; empty until a check has run. Once the hosts file differs from the
  // table after a check, the line says that the check is out of date.
  StatusLine* HostsCheckLine() const { return hostsCheckLine_; }
  // Rebuilds the table from the settings; the list shows it sorted by the Website column,
  // ascending.
  void RefreshListStatus();
  // Takes the plan's statuses into the table first (FollowPlan, so that an edge that has passed is
  // never a disagreement), shows the plan in the list and sets the timer for its next edge; then
  // compares the hosts file with the section the table would write and shows the bar above the
  // list when they differ (hides it when they agree). Nothing while a blocking command runs
  // (atWorkerEnd: it has handed its rows back and compares as it ends).
  void CompareHostsFile(bool atWorkerEnd = false);
  // The bar's Repair (writes the table's section) and Adopt (takes the file's statuses).
  void RepairHostsFile();
  void AdoptHostsFile();
  // The "Hosts File" menu: remove the program's section; restore the file from before the
  // first block (after showing what changes and asking).
  void RemoveHostsSection();
  void RestoreHostsFile();
  HostsBar* HostsFileBar() const { return hostsBar_; }
  QMenu* HostsFileMenu() const { return hostsMenu_; }
  // ---- The plan: schedules, timed blocks, locks ----

  // The timer of the plan's next edge (single shot; inactive while nothing is planned). When the
  // edge is due and the plan has not been applied past it (by the system's timer), the window
  // applies it on a worker (BlockingService::ApplyPlan), then follows the plan and compares.
  QTimer* PlanTimer() const { return planTimer_; }
  // The edge the timer waits for.
  std::optional<std::time_t> PlanEdge() const { return planEdge_; }
  // The message that refuses a change of the website of this name while its lock holds.
  std::optional<std::string> LockedMessage(const std::string& name) const;

  // The table's rows in the order the list shows them, as the Report command writes them.
  std::vector<ReportRow> ReportRows() const;

  CEnhancedListCtrl& WebsiteList() { return *list_; }
  WebsiteTable& Table() { return table_; }
  SettingsData& Settings() { return settings_; }
  // The settings window, made at the first Settings command; nullptr before.
  SettingsDlg* SettingsWindow() const { return settingsWindow_.get(); }
  BlockingService& Service() { return service_; }
  // Where the commands write: the system's backend (the hosts file itself as root, the helper
  // otherwise) unless another is given. Not while a command runs.
  void SetBackend(std::unique_ptr<BlockingBackend> backend);
  // The clock of the window and its commands: the system's unless another is given (it must
  // outlive the window).
  void SetClock(const platform::Clock& clock);

  // ---- Commands (the window's thread) ----

  // Routes a button or menu command id to its handler; unknown ids do nothing.
  void OnCommand(int id);
  // Command 1 (the Enter key): refreshes the table; the window stays open. Nothing while the
  // button is disabled by a blocking operation.
  void OnOK();
  // Command 2 (Escape, the close box): refused with a warning while a blocking operation runs,
  // otherwise ends the modal run. Nothing is saved.
  void OnCancel();
  void BlockSelectedWebsite();
  void UnblockSelectedWebsite();
  void BlockAllWebsites();
  void UnblockAllWebsites();
  // Schedule… and Block for…: the window for the selected websites, then its choice runs on a
  // worker (SetSchedule, BlockUntil) and its outcome is shown. Nothing without a selection or
  // while a blocking command runs.
  void ScheduleSelectedWebsites();
  void BlockSelectedWebsitesFor();
  // The Settings command: refused while a blocking operation runs; shows the settings window,
  // then rebuilds the table and re-applies the hosts section as its two change flags ask.
  void OpenSettings();
  // The Report command: the rows in display order to the report export.
  void ExportReport();
  // A right click on the list at a screen position: the context menu for the first selected
  // row, unless a blocking operation runs or no row is selected.
  void OnRightClickList(const QPoint& globalPos);
  void OnMenuVisitWebsite();
  void OnMenuCopyrow();
  void OnMenuCopyWebsite();
  void OnMenuCopyDomains();
  void OnMenuCopyStatus();
  // The selection changed: Block or Unblock, whichever fits the first selected row, is enabled,
  // and neither without a selected row. Nothing while a command runs, until it has given the
  // buttons back (the check that follows it does not count).
  void OnListItemChanged();
  // A hyperlink label in notify mode was clicked: the "About" label opens the About box.
  void OnLinkClicked(int controlId);
  // Shows a new About box modally.
  void ShowAboutBox();

  // ---- Layout ----

  // Moves and sizes the controls and the list's columns for a client area of cx x cy pixels.
  void LayoutControls(int cx, int cy);
  const MainWindowMeasures& Measures() const { return measures_; }

  // ---- Controls, by id ----

  CxShadeButton* Button(int id) const;
  CStaticHyperLink* Link(int id) const;
  QMenu* ContextMenu() const { return menu_; }
  QAction* MenuAction(int command) const;

  // ---- The blocking worker ----

  // True from the start of a blocking command's worker until it has ended: until it has
  // re-enabled the buttons and, after a change of the hosts file, checked it.
  bool IsBlockingWorkerRunning() const { return workerRunning_.load(); }
  // Serves the worker's requests on this thread until it has ended, then joins it.
  void WaitForBlockingWorker();
  // Stops a worker that only checks the hosts file (cutting its check short) and waits for it;
  // the line that said the check runs goes.
  void StopHostsCheckWorker();

  // ---- Seams ----

  // The save dialog of the Report command (the platform's file dialog by default).
  void SetReportSaveDialog(ReportSaveDialog dialog) { reportDialog_ = std::move(dialog); }
  // Called once, on the window's thread, after the window has been painted for the first time.
  void SetShownCallback(std::function<void()> callback) { shownCallback_ = std::move(callback); }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  void CreateControls();
  // The room the window's screen leaves for the window, without its frame.
  QSize AvailableSize() const;
  CxShadeButton* AddButton(int id, const char* caption, const char* name, const QRect& rect);
  void CreateContextMenu();
  // The bar, the watch on the hosts file, the "Hosts File" link and its menu.
  void CreateHostsFileControls();
  // The bar above the list and the link beside "About", after the layout placed the others.
  void PlaceHostsFileControls();
  // Commands that change the table are refused while a blocking command's worker runs.
  bool BlockingCommandRuns() const;
  void DecorateControls();
  QWidget* Control(int id) const;

  // Block, Unblock: marks the first selected row. Block All, Unblock All: marks every row.
  void MarkSelectedRow(const char* status);
  void MarkAllRows(const char* status);
  // Shows the marks, waits, and starts the worker on a copy of the rows.
  void ApplyMarks();
  // The apply step, on the worker thread, on the rows as they were marked.
  void BlockingThreadProc(std::vector<WebsiteRow> rows);
  // What a command of the hosts file does on its worker, to a copy of the rows: true when it
  // wrote the table's section, so that the resolver is asked about it afterwards.
  using HostsFileCommand = std::function<bool(WebsiteTable& work)>;
  // Repair, the Settings re-apply, Remove and Restore run on a worker as the blocking commands do:
  // the administrator's password prompt and the helper never hold the window. Afterwards the
  // table is built again from the settings (rebuild) or takes the worker's rows back in their
  // places.
  void StartHostsFileWorker(HostsFileCommand command, bool rebuild);
  // Writes the table's section again from the stored statuses, on a worker (Repair, and the
  // Settings command when its changes need it), then checks it.
  void ReapplyOnWorker();
  void HostsFileThreadProc(std::vector<WebsiteRow> rows, const HostsFileCommand& command,
                           bool rebuild);
  // On the window's thread, as a worker starts: the commands that would change the table wait.
  void DisableCommandButtons();
  // Block or Unblock, whichever fits the first selected row; neither without one.
  void EnableRowCommands();
  // The keyboard focus back where it was before the commands were disabled, or on the list when
  // that control stays disabled; not when the user has put it elsewhere meanwhile.
  void RestoreFocus();
  // On the window's thread, once a worker's rows are back: the commands return, and the hosts
  // file is compared with the table again.
  void EnableCommandButtons();
  // The same, then (check: the worker wrote the table's section and checks it next, when the
  // resolver reads what the backend writes) the worker counts as one that only checks, and the
  // check line says that the check runs.
  void EnableCommandsAndCheck(bool check);
  // A worker's last step: it no longer runs, and a window's thread waiting for it wakes.
  void FinishWorker();
  // Takes the selection off the first selected row and repaints the list at once.
  void DeselectFirstSelectedRow();
  // On a worker: checks every host the table's rows block, when the backend writes what the
  // resolver reads, and hands the outcome to the window's thread in one call. Nothing when the
  // check was stopped, even while the outcome waits for the window's thread. The hosts of
  // blockedBefore that the table no longer blocks are looked for in the lines outside the section:
  // the check names those that other lines still block.
  void CheckWrittenHosts(const WebsiteTable& table, const std::vector<std::string>& blockedBefore);
  // Shows the message of a command's outcome, if it has one, in a box over the window.
  void ShowOutcome(const CommandOutcome& outcome);
  // Shows the check line with summary (cut to its width), its tooltip and the list's note with
  // details, in color made readable on the background.
  void ShowHostsCheckLine(const std::string& summary, const std::string& details, ColorRef color);
  // Cuts the check line's text to its width.
  void ElideHostsCheckLine();
  // The check line, when it tells a finished check, says that the check is out of date.
  void MarkHostsCheckStale();
  // Runs f on the window's thread and waits for it (the worker's way to the buttons).
  void RunOnWindowThread(const std::function<void()>& f);

  void CopyFromFirstSelectedRow(const std::function<std::string(int row)>& text);
  // The selected rows, top to bottom.
  std::vector<int> SelectedRows() const;

  // The Schedule window over parent for the rows' websites (their schedule now is the first
  // one's); true when its new schedule is being set on a worker.
  bool ScheduleRows(const std::vector<int>& rows, QWidget* parent);
  // The Settings window's Schedule… for the custom website of this name: as the context menu's,
  // over that window, which gets control back once the rows are back in the table.
  void ScheduleFromSettings(const std::string& name, QWidget* parent);
  // Runs a command of the plan on a worker, shows its outcome and, when it wrote, checks it; a
  // command that fails leaves every row as it was.
  void RunPlanCommand(std::function<CommandOutcome(WebsiteTable& work)> command);
  // Compares the section in force with the table's (the order of its lines aside while a plan is
  // kept). False when it cannot be read.
  bool CompareWithSection(HostsComparison& comparison) const;
  // Takes the plan in: FollowPlan, the list's marks, the timer, the traces.
  void TakePlan();
  // Sets the timer for the first edge of plan that has not been applied (one that passed while
  // nothing applied it is due now).
  void ArmPlanTimer(const schedule::Plan& plan, std::time_t now);
  void StartPlanTimer(std::time_t seconds);
  void OnPlanTimer();
  // One warning with the traces of plan newer than those shown so far.
  void ShowNewTraces(const schedule::Plan& plan, std::time_t now);

  SettingsData settings_;  // the in-memory settings
  std::unique_ptr<SettingsDlg> settingsWindow_;
  std::future<LoadedSettings> settingsBeingRead_;
  WebsiteTable table_;
  WebsiteTableModel* model_;  // owned by the window
  CEnhancedListCtrl* list_;   // owned by the window
  platform::WindowMessages messages_;
  // Asks the commands' questions in a message box over the window.
  class Caller : public CommandCaller {
   public:
    explicit Caller(const CQuillmereDlg& window) : window_(window) {}
    bool Confirm(const Confirmation& question) override;

   private:
    const CQuillmereDlg& window_;
  } caller_{*this};
  std::unique_ptr<BlockingBackend> backend_;
  BlockingService service_;
  const platform::Clock* clock_ = &platform::SystemClock();

  QIcon appIcon_;
  BannerPicture* banner_ = nullptr;
  QFrame* separator_ = nullptr;
  std::map<int, CxShadeButton*> buttons_;
  std::map<int, CStaticHyperLink*> links_;
  QMenu* menu_ = nullptr;
  std::map<int, QAction*> menuActions_;

  bool layoutReady_ = false;
  bool resizing_ = false;
  MainWindowMeasures measures_;
  ShadedBackground background_;

  std::thread worker_;
  std::atomic<bool> workerRunning_{false};
  // The running worker only checks the hosts file (read and written on the window's thread): a
  // blocking command's worker from the moment it has given the buttons back.
  bool checkOnlyWorker_ = false;
  std::atomic<bool> stopHostsCheck_{false};  // cuts a running check short

  HostsBar* hostsBar_ = nullptr;
  HostsFileWatch* hostsWatch_ = nullptr;
  QMenu* hostsMenu_ = nullptr;

  QTimer* planTimer_ = nullptr;
  std::optional<std::time_t> planEdge_;
  // The last edge the window applied itself: when that failed, the timer goes on to the next.
  std::optional<std::time_t> appliedEdge_;
  schedule::Plan plan_;  // as last read
  // The newest trace shown (or, before the first, where the start's look back begins).
  std::optional<std::time_t> tracesShownUpTo_;

  QPointer<QWidget> focusBeforeCommand_;
  QPointer<QWidget> focusDuringCommand_;

  StatusLine* hostsCheckLine_ = nullptr;
  std::string hostsCheckSummary_;
  ColorRef hostsCheckColor_ = 0;    // the line's colour before it is made readable
  bool hostsCheckRunning_ = false;  // the line says that a check runs
  bool hostsCheckStale_ = false;    // the line says that the last check is out of date

  ReportSaveDialog reportDialog_;
  std::function<void()> shownCallback_;
};
