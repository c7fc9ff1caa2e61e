// The "DNS servers" window: how dnsmasq, Unbound and BIND of this computer stand ("Runs, blocks 23
// names"), and per server Apply (it blocks the names the hosts file's section blocks now) and
// Remove (it no longer does). A change runs on a worker, since it may wait for the
// administrator's password: meanwhile every button is disabled and the window keeps painting.
// Its outcome is shown in a message box over the window, and the statuses are read again.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <thread>

#include "core/dns/dns_server.h"
#include "core/service/blocking_service.h"
#include "gui/controls/shaded_background.h"

class QLabel;
class CxShadeButton;

inline constexpr const char* kDnsServersCaption =
    QT_TRANSLATE_NOOP("DnsServersDialog", "DNS servers - Hostgarde");
// The main window's "Hosts File" menu entry that opens the window.
inline constexpr const char* kDnsServersMenuText =
    QT_TRANSLATE_NOOP("CQuillmereDlg", "DNS servers…");

// Changes a server (BlockingService::ChangeDnsServer); runs on the window's worker.
using DnsServerChanger = std::function<CommandOutcome(DnsServerKind kind, bool remove)>;
// How a server stands (DnsServerDriver::Status); runs on the window's worker.
using DnsServerStatusReader = std::function<DnsServerStatus(DnsServerKind kind)>;

// "Not installed", "Runs, blocks 23 names", "Runs, blocks nothing of this program", "Does not
// run"; a server that does not run but holds our names: "Does not run, blocks 23 names when it
// starts".
QString DnsServerStatusText(const DnsServerStatus& status);

class DnsServersDialog : public QDialog {
  Q_OBJECT

 public:
  // The statuses are read on the worker when the window is first shown.
  DnsServersDialog(DnsServerChanger change, DnsServerStatusReader status,
                   QWidget* parent = nullptr);
  // Waits for a worker that still runs.
  ~DnsServersDialog() override;

  // Called on the window's thread with true as a worker starts and false once it has ended.
  void SetBusyCallback(std::function<void(bool busy)> callback) { busy_ = std::move(callback); }
  // A worker runs: the statuses are being read, or a server is being changed.
  bool IsBusy() const { return worker_.joinable(); }

  // Apply or Remove for the server: nothing while a worker runs.
  void Change(DnsServerKind kind, bool remove);

  QString StatusText(DnsServerKind kind) const;
  CxShadeButton* ApplyButton(DnsServerKind kind) const { return rows_[Index(kind)].apply; }
  CxShadeButton* RemoveButton(DnsServerKind kind) const { return rows_[Index(kind)].remove; }

  // Closing waits while a worker runs.
  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Row {
    QLabel* status = nullptr;
    CxShadeButton* apply = nullptr;
    CxShadeButton* remove = nullptr;
    std::optional<DnsServerStatus> read;  // nothing until the first read has come
  };
  struct Result {
    std::optional<CommandOutcome> outcome;  // none for a read only
    std::array<DnsServerStatus, 3> statuses;
  };

  static std::size_t Index(DnsServerKind kind) { return static_cast<std::size_t>(kind); }
  void CreateControls();
  // Runs the change (if any) and then the read of every status on a worker.
  void Start(std::optional<std::pair<DnsServerKind, bool>> change);
  // On the window's thread once the worker has ended.
  void Finish(const Result& result);
  // The rows' texts and buttons as the statuses and the worker allow.
  void UpdateRows();

  DnsServerChanger change_;
  DnsServerStatusReader status_;
  std::function<void(bool)> busy_;
  std::array<Row, 3> rows_;
  CxShadeButton* close_ = nullptr;
  std::thread worker_;
  bool read_ = false;  // the first read has started
  ShadedBackground background_;
};

// Shows the window modally over parent.
void ShowDnsServers(QWidget* parent, DnsServerChanger change, DnsServerStatusReader status,
                    std::function<void(bool busy)> busy);
