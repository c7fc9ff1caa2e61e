// The "Export for a DNS server" window: the names of the websites blocked now as a file that a DNS
// server of the network loads, in the format chosen (dnsmasq, Unbound, an RPZ zone, a hosts file
// or an adblock list), with or without the names under each name. Export… asks where to write
// (through a seam, the platform's save dialog by default), writes the file and tells how it went;
// the window closes once a file is written.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "core/dns/dns_export.h"
#include "core/service/blocking_service.h"
#include "gui/controls/shaded_background.h"
#include "gui/platform/message_box.h"

class QButtonGroup;
class QCheckBox;
class CxShadeButton;

inline constexpr const char* kDnsExportCaption =
    QT_TRANSLATE_NOOP("DnsExportDialog", "Export for a DNS server - Hostgarde");
// The main window's "Hosts File" menu entry that opens the window.
inline constexpr const char* kDnsExportMenuText =
    QT_TRANSLATE_NOOP("CQuillmereDlg", "Export for a DNS server…");
// "%1" stands for the format ("Unbound"), "%2" for the file's path. The form for one is English
// only: the translation has a form for every count.
inline constexpr const char* kDnsExportWroteOne = "Wrote %n blocked name for %1 to %2.";
inline constexpr const char* kDnsExportWroteMany =
    HG_TRANSLATE_N_NOOP("Messages", "Wrote %n blocked names for %1 to %2.");

// Asks where the file goes: owner is the window (a QWidget*), initialName the file name offered.
// False when the user cancelled; otherwise path is the whole path chosen.
using DnsExportFileDialog = std::function<bool(platform::MessageOwner owner,
                                               const std::string& initialName, std::string& path)>;
// The platform's save dialog, in the user's documents folder; it asks before it lets the user
// choose a file that is there.
bool AskDnsExportFile(platform::MessageOwner owner, const std::string& initialName,
                      std::string& path);

// Writes the file (BlockingService::ExportForDns over the window's table).
using DnsExporter =
    std::function<DnsExportOutcome(DnsFormat format, bool subdomains, const std::string& path)>;

// The name the save dialog offers for a format: "hostgarde-dnsmasq.conf", "hostgarde.rpz"…
std::string DnsExportFileName(DnsFormat format);
// The format as the window and its message name it: "dnsmasq", "Unbound", "RPZ zone"…
QString DnsFormatTitle(DnsFormat format);

class DnsExportDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DnsExportDialog(DnsExporter exporter, QWidget* parent = nullptr);
  ~DnsExportDialog() override;

  void SetFileDialog(DnsExportFileDialog dialog) { fileDialog_ = std::move(dialog); }

  DnsFormat Format() const;
  void SetFormat(DnsFormat format);
  // The names under each name go too: the box is checked and the format can say so.
  bool Subdomains() const;

  // Export…: asks for the file, writes it, then tells "Wrote 23 blocked names for Unbound to …"
  // and ends with Accepted, or shows why it was not written and stays open. Nothing when the save
  // dialog is cancelled.
  void Export();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void CreateControls();
  // The box for the names under each name, as the format allows.
  void UpdateSubdomainsBox();

  DnsExporter exporter_;
  DnsExportFileDialog fileDialog_;
  QButtonGroup* formats_ = nullptr;
  QCheckBox* subdomains_ = nullptr;
  CxShadeButton* export_ = nullptr;
  CxShadeButton* close_ = nullptr;
  ShadedBackground background_;
};

// Shows the window modally over parent.
void ShowDnsExport(QWidget* parent, DnsExporter exporter);
