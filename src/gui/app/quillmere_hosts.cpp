// The main window and the hosts file: the bar that tells when the file and the table disagree,
// the watch on the file, and the "Hosts File" menu.
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>

#include "core/hosts/compare.h"
#include "gui/app/blocking_state.h"
#include "gui/app/hosts_bar.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/hyperlink.h"
#include "gui/dns/dns_export_dlg.h"
#include "gui/dns/dns_servers_dlg.h"

namespace {

// The room between the "Hosts File" link and the "About" link.
constexpr int kLinkGap = 14;

}  // namespace

void CQuillmereDlg::CreateHostsFileControls() {
  hostsBar_ = new HostsBar(this);
  connect(hostsBar_, &HostsBar::repairClicked, this, &CQuillmereDlg::RepairHostsFile);
  connect(hostsBar_, &HostsBar::adoptClicked, this, &CQuillmereDlg::AdoptHostsFile);

  hostsWatch_ = new HostsFileWatch(this);
  connect(hostsWatch_, &HostsFileWatch::changed, this, [this] { CompareHostsFile(); });

  planTimer_ = new QTimer(this);
  planTimer_->setObjectName("planTimer");
  planTimer_->setSingleShot(true);
  planTimer_->setTimerType(Qt::PreciseTimer);
  connect(planTimer_, &QTimer::timeout, this, &CQuillmereDlg::OnPlanTimer);

  hostsMenu_ = new QMenu(this);
  hostsMenu_->setObjectName("hostsFileMenu");
  QAction* remove = hostsMenu_->addAction(tr(kRemoveHostsSectionText));
  remove->setObjectName("removeHostsSectionAction");
  connect(remove, &QAction::triggered, this, &CQuillmereDlg::RemoveHostsSection);
  QAction* restore = hostsMenu_->addAction(tr(kRestoreHostsFileText));
  restore->setObjectName("restoreHostsFileAction");
  connect(restore, &QAction::triggered, this, &CQuillmereDlg::RestoreHostsFile);

  // The DNS servers' windows: like the other commands, not while one runs.
  hostsMenu_->addSeparator();
  QAction* dnsExport = hostsMenu_->addAction(tr(kDnsExportMenuText));
  dnsExport->setObjectName("dnsExportAction");
  connect(dnsExport, &QAction::triggered, this, [this] {
    if (!BlockingCommandRuns()) {
      StopHostsCheckWorker();
      ShowDnsExport(this, [this](DnsFormat format, bool subdomains, const std::string& path) {
        return service_.ExportForDns(table_, format, subdomains, path);
      });
    }
  });
  QAction* dnsServers = hostsMenu_->addAction(tr(kDnsServersMenuText));
  dnsServers->setObjectName("dnsServersAction");
  connect(dnsServers, &QAction::triggered, this, [this] {
    if (BlockingCommandRuns()) {
      return;
    }
    StopHostsCheckWorker();
    const std::shared_ptr<DnsServerDriver> driver = SystemDnsDriver();
    ShowDnsServers(
        this,
        [this, driver](DnsServerKind kind, bool remove) {
          DnsChangeOutcome change;
          CommandOutcome outcome = service_.ChangeDnsServer(*driver, kind, remove, change);
          // The server just reloaded is asked whether it answers the names blocked, as
          // "hostgarde-cli dns apply" asks it.
          DnsVerifyReport report;
          const DnsServerAddress server;
          if (outcome.Done() && !remove &&
              (change.reload == DnsReload::kReloaded || change.reload == DnsReload::kRestarted) &&
              service_.VerifyOnDnsServer(table_, server, report)) {
            outcome.message.text += "\n\n" + BlockingService::DnsVerifyText(report, server);
            if (!report.leaks.empty() || !report.notResolved.empty() || !report.serverAnswered) {
              outcome.message.icon = platform::MessageIcon::Warning;
            }
          }
          return outcome;
        },
        [driver](DnsServerKind kind) { return driver->Status(kind); },
        // While a server changes, the window's own commands and its look at the hosts file wait.
        [](bool busy) { g_bBlockingInProgress.store(busy); });
  });
}

void CQuillmereDlg::PlaceHostsFileControls() {
  // The layout has just given the list its whole place: the bar takes the top of it.
  list_->setGeometry(hostsBar_->Place(list_->geometry()));
  CStaticHyperLink* link = Link(kIdHostsFileLink);
  const CStaticHyperLink* about = Link(kIdAbout);
  if (link != nullptr && about != nullptr) {
    link->resize(link->sizeHint().width(), link->height());
    link->move(about->x() - kLinkGap - link->width(), about->y());
    link->show();
  }
}

bool CQuillmereDlg::BlockingCommandRuns() const {
  return g_bBlockingInProgress.load() || (workerRunning_.load() && !checkOnlyWorker_);
}

void CQuillmereDlg::CompareHostsFile(bool atWorkerEnd) {
  if (hostsBar_ == nullptr || (!atWorkerEnd && BlockingCommandRuns())) {
    return;
  }
  // The edges that have passed first: the table shows what the plan has in force, so that an edge
  // is never taken for a disagreement.
  TakePlan();
  hostsWatch_->Watch(service_.Backend().Target());
  HostsComparison comparison;
  std::vector<std::string> texts;
  if (CompareWithSection(comparison)) {
    texts = comparison.Texts();
  }
  // A hosts file that cannot be read is the blocking operation's to report, when it runs.
  if (hostsBar_->ShowDifferences(texts) && layoutReady_) {
    LayoutControls(width(), height());
  }
  if (!texts.empty()) {
    // What the last check found no longer tells what the file blocks: the bar says why.
    MarkHostsCheckStale();
  }
}

bool CQuillmereDlg::CompareWithSection(HostsComparison& comparison) const {
  return service_.CompareWithHostsFile(table_, comparison);
}

void CQuillmereDlg::RepairHostsFile() {
  // The table's statuses are the stored ones: nothing new to save.
  ReapplyOnWorker();
}

void CQuillmereDlg::ReapplyOnWorker() {
  StartHostsFileWorker(
      [this](WebsiteTable& work) {
        const CommandOutcome outcome =
            service_.PerformBlockingOperation(work, BlockingMode::kReapply);
        ShowOutcome(outcome);
        return outcome.change == HostsRewriteResult::Done;
      },
      false);
}

void CQuillmereDlg::AdoptHostsFile() {
  // Only settings.db changes: no password prompt, nothing to wait for.
  if (BlockingCommandRuns()) {
    return;
  }
  StopHostsCheckWorker();
  ShowOutcome(service_.AdoptHostsFile(table_));
  RefreshListStatus();
}

void CQuillmereDlg::RemoveHostsSection() {
  StartHostsFileWorker(
      [this](WebsiteTable& work) {
        ShowOutcome(service_.RemoveProgramSection(work, &caller_));
        return false;
      },
      true);
}

void CQuillmereDlg::RestoreHostsFile() {
  StartHostsFileWorker(
      [this](WebsiteTable& work) {
        ShowOutcome(service_.RestoreOriginalHostsFile(work, &caller_));
        return false;
      },
      true);
}
