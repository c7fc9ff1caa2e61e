// The main window: the website table with its commands.
#pragma once

#include <QDialog>
#include <string>

#include "catalogue/website_table.h"
#include "hosts/blocking_engine.h"
#include "hosts/rewrite.h"
#include "settings/settings_data.h"

class CEnhancedListCtrl;

class CQuillmereDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CQuillmereDlg(QWidget* parent = nullptr);
  ~CQuillmereDlg() override;

  // Makes the hosts file agree with the table (mode 0) or re-applies it after the settings
  // window without saving statuses (kReapplyMode). 1/0; failures show their own message.
  int PerformBlockingOperation(int mode) { return engine_.PerformBlockingOperation(mode); }
  // Copies the hosts file into a freshly created scratch file without the program's section.
  static int RemoveDNSFromHostFile(const std::string& hostsPath, std::FILE* scratch,
                                   int openResult) {
    return ::RemoveDNSFromHostFile(hostsPath, scratch, openResult);
  }
  // Rebuilds the table from the settings.
  void RefreshListStatus() { engine_.RefreshListStatus(); }

  CEnhancedListCtrl& WebsiteList() { return *list_; }
  WebsiteTable& Table() { return table_; }
  SettingsData& Settings() { return settings_; }
  BlockingEngine& Engine() { return engine_; }

 private:
  SettingsData settings_;
  CEnhancedListCtrl* list_;  // owned by the window
  WebsiteTable table_;
  BlockingEngine engine_;
};
