// The main window and the plan: Schedule… and Block for… on the selected websites, the plan's
// marks in the list, the timer that applies the plan's edges while the window runs, and the
// traces of what a lock could not stop.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "core/platform/message.h"
#include "core/schedule/plan_store.h"
#include "core/schedule/schedule.h"
#include "gui/app/blocking_state.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/app/website_table_model.h"
#include "gui/controls/enhanced_list.h"
#include "gui/schedule/block_for_dlg.h"
#include "gui/schedule/schedule_dlg.h"

namespace {

constexpr std::time_t kSecondsPerDay = 24 * 60 * 60;

std::vector<std::string> RowNames(const WebsiteTable& table, const std::vector<int>& rows) {
  std::vector<std::string> names;
  for (int row : rows) {
    names.push_back(table.Name(row));
  }
  return names;
}

// The rows of the websites of these names, where they stand now.
std::vector<int> RowsNamed(const WebsiteTable& table, const std::vector<std::string>& names) {
  std::vector<int> rows;
  for (int row = 0; row < table.RowCount(); ++row) {
    if (std::find(names.begin(), names.end(), table.Name(row)) != names.end()) {
      rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace

std::vector<int> CQuillmereDlg::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < table_.RowCount(); ++row) {
    if (list_->IsItemSelected(row)) {
      rows.push_back(row);
    }
  }
  return rows;
}

std::optional<std::string> CQuillmereDlg::LockedMessage(const std::string& name) const {
  const std::optional<schedule::HeldLock> lock = service_.LockOn(name);
  if (!lock) {
    return std::nullopt;
  }
  return BlockingService::LockedNotice(*lock, service_.WallNow()).text;
}

// ---- Schedule… and Block for… ----

void CQuillmereDlg::ScheduleSelectedWebsites() {
  ScheduleRows(SelectedRows(), this);
}

bool CQuillmereDlg::ScheduleRows(const std::vector<int>& rows, QWidget* parent) {
  if (rows.empty() || BlockingCommandRuns()) {
    return false;
  }
  const std::vector<std::string> names = RowNames(table_, rows);
  std::vector<schedule::WeeklyPeriod> periods;
  for (const schedule::PlannedWebsite& w : plan_.websites) {
    if (w.name == names.front()) {
      periods = w.periods;
    }
  }
  // A lock holds the website blocked whatever its schedule says: the window still opens.
  ScheduleDialog dialog(names, periods, parent);
  if (dialog.exec() != QDialog::Accepted || BlockingCommandRuns()) {
    return false;
  }
  RunPlanCommand([this, rows = RowsNamed(table_, names), chosen = dialog.Periods()](
                     WebsiteTable& work) { return service_.SetSchedule(work, rows, chosen); });
  return true;
}

void CQuillmereDlg::ScheduleFromSettings(const std::string& name, QWidget* parent) {
  if (BlockingCommandRuns()) {
    return;
  }
  StopHostsCheckWorker();
  // The table takes the websites that the Settings window has added or changed so far.
  if (settings_.websiteListChanged) {
    RefreshListStatus();
  }
  const std::vector<int> rows = RowsNamed(table_, {name});
  if (rows.empty() || !ScheduleRows(rows, parent)) {
    return;
  }
  // The Settings window may rebuild the table when it closes: not before the rows are back.
  while (BlockingCommandRuns()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void CQuillmereDlg::BlockSelectedWebsitesFor() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || BlockingCommandRuns()) {
    return;
  }
  const std::vector<std::string> names = RowNames(table_, rows);
  BlockForDialog dialog(names, this, *clock_);
  if (dialog.exec() != QDialog::Accepted || BlockingCommandRuns()) {
    return;
  }
  RunPlanCommand([this, rows = RowsNamed(table_, names), until = dialog.EndTime(),
                  lock = dialog.Locked()](WebsiteTable& work) {
    return service_.BlockUntil(work, rows, until, lock);
  });
}

void CQuillmereDlg::RunPlanCommand(std::function<CommandOutcome(WebsiteTable& work)> command) {
  StartHostsFileWorker(
      [this, command = std::move(command)](WebsiteTable& work) {
        const CommandOutcome outcome = command(work);
        ShowOutcome(outcome);
        // After a refusal or a failure every row shows its old status again.
        for (int row = 0; row < work.RowCount(); ++row) {
          work.ColorBySettledStatus(row);
          work.SetCell(row, kColumnPending, "");
        }
        return outcome.change == HostsRewriteResult::Done;
      },
      false);
}

// ---- Following the plan ----

void CQuillmereDlg::TakePlan() {
  service_.FollowPlan(table_);
  schedule::Plan plan;
  std::string error;
  if (service_.ReadPlan(plan, error) != schedule::PlanRead::kRead) {
    plan = {};  // none, or one that cannot be trusted: nothing to show or apply
  }
  const std::time_t now = service_.WallNow();
  model_->SetPlan(ListedPlanOf(plan, now, service_.LockNow(plan)));
  ArmPlanTimer(plan, now);
  if (layoutReady_) {
    ShowNewTraces(plan, now);
  }
  plan_ = std::move(plan);
}

void CQuillmereDlg::ArmPlanTimer(const schedule::Plan& plan, std::time_t now) {
  planTimer_->stop();
  planEdge_.reset();
  if (!schedule::HasPlannedWebsites(plan)) {
    return;
  }
  const auto consider = [this](std::optional<std::time_t> at) {
    if (at && (!planEdge_ || *at < *planEdge_)) {
      planEdge_ = at;
    }
  };
  // The first edge since the plan was last applied: one that passed meanwhile is due now, unless
  // the window's own apply of it failed (then the next one).
  const std::time_t appliedUpTo = plan.appliedAt ? std::min(*plan.appliedAt, now) : now;
  consider(schedule::NextPlanChange(plan, appliedUpTo));
  if (planEdge_ && appliedEdge_ && *planEdge_ <= *appliedEdge_) {
    planEdge_.reset();
    consider(schedule::NextPlanChange(plan, now));
  }
  // A timed block ends by the time that has passed, which a changed clock does not move: the wall
  // clock reaches its end as much later as the locks' clock lags behind it.
  const std::time_t lockNow = service_.LockNow(plan);
  for (const schedule::PlannedWebsite& w : plan.websites) {
    if (w.blockedUntil && *w.blockedUntil > lockNow) {
      consider(now + (*w.blockedUntil - lockNow));
    }
  }
  if (planEdge_) {
    StartPlanTimer(std::max<std::time_t>(0, *planEdge_ + kPlanEdgeGraceSeconds - now));
  }
}

void CQuillmereDlg::StartPlanTimer(std::time_t seconds) {
  planTimer_->start(static_cast<int>(std::min<std::time_t>(seconds * 1000, kPlanTimerLongestMs)));
}

void CQuillmereDlg::OnPlanTimer() {
  if (!planEdge_) {
    return;
  }
  const std::time_t now = service_.WallNow();
  const std::time_t due = *planEdge_ + kPlanEdgeGraceSeconds;
  if (now < due) {
    StartPlanTimer(due - now);  // early, or a long wait looks at the clock again
    return;
  }
  // A command, or a window of the program over this one (which may rebuild the table when it
  // closes), goes first.
  const QWidget* modal = QApplication::activeModalWidget();
  if (BlockingCommandRuns() || (modal != nullptr && modal != this)) {
    planTimer_->start(kPlanRetryMs);
    return;
  }
  schedule::Plan plan;
  std::string error;
  if (service_.ReadPlan(plan, error) == schedule::PlanRead::kRead &&
      (!plan.appliedAt || *plan.appliedAt < *planEdge_)) {
    // No system timer has applied it (a portable copy, a container, a system without one).
    appliedEdge_ = planEdge_;
    RunPlanCommand([this](WebsiteTable& work) { return service_.ApplyPlan(work); });
  } else {
    CompareHostsFile();  // it was applied: the table follows it, and the timer waits for the next
  }
}

void CQuillmereDlg::ShowNewTraces(const schedule::Plan& plan, std::time_t now) {
  if (!tracesShownUpTo_) {
    tracesShownUpTo_ = now - kTraceShownDays * kSecondsPerDay;
  }
  std::string text;
  std::time_t newest = *tracesShownUpTo_;
  for (const schedule::LockTrace& trace : plan.traces) {
    if (trace.at > *tracesShownUpTo_) {
      text += (text.empty() ? "" : "\n") + BlockingService::TraceText(trace, now);
      newest = std::max(newest, trace.at);
    }
  }
  if (text.empty()) {
    return;
  }
  tracesShownUpTo_ = newest;
  // Once the handler that read the plan has returned: it may run while a worker waits for it.
  QTimer::singleShot(0, this, [this, text] {
    platform::ShowMessage(static_cast<QWidget*>(this), text, platform::MessageIcon::Warning);
  });
}
