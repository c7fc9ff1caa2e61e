// The blocking engine: makes the hosts file agree with the website table, and rebuilds the table
// from the settings. The main window owns one and answers its commands with it.
#pragma once

#include <optional>
#include <string>

#include "catalogue/website_table.h"
#include "hosts/rewrite.h"
#include "platform/message.h"

class SettingsData;

// Re-apply after the settings window: statuses are not saved to settings.db.
inline constexpr int kReapplyMode = -5;

inline constexpr const char* kHostsNotFoundMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to find required resource on your computer. Please try again and if the problem "
    "persists then please see \"Troubleshooting\" in the user guide.");
inline constexpr const char* kRemoveListingFailedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to remove old listing from your computer. Please make sure you have admin "
    "permissions and try running this application again with administrator rights (sudo, or "
    "confirming the password prompt).");
inline constexpr const char* kOpenResourceFailedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to open required resource on your computer. Please make sure you have admin "
    "permissions and try running this application with administrator rights (sudo, or "
    "confirming the password prompt).");
inline constexpr const char* kBlockFailedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to Block or Unblock websites. Please make sure you have admin permissions and try "
    "running this application with administrator rights (sudo, or confirming the password "
    "prompt).");
inline constexpr const char* kHostsKeptChangingMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to Block or Unblock websites: another program keeps changing the hosts file. Please "
    "try again when it has finished.");
inline constexpr const char* kPromptCancelledMessage = HG_TRANSLATE_NOOP(
    "Messages", "Blocking needs administrator rights: the password prompt was cancelled");
// "%s" stands for the settings file's path.
inline constexpr const char* kStatusNotSavedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Successfully Blocked or Unblocked selected websites. \n\nBut could not save changes to "
    "Settings file (%s).  Please check file permissions again and make sure Settings file is "
    "writable. ");

// The blocking engine works on a website table and the in-memory settings; it knows no window.
class BlockingEngine {
 public:
  // owner: the window that owns the engine's message boxes.
  BlockingEngine(SettingsData& settings, platform::MessageOwner owner);

  // The hosts file; by default the system hosts file.
  void SetHostsPath(const std::string& path) { hostsPath_ = path; }
  const std::string& HostsPath() const { return hostsPath_; }

  // Rewrites the hosts file's section from the table, settles every row's pending status, stores
  // the statuses in the settings and, unless mode is kReapplyMode, saves them. Shows its own
  // failure messages; 1 on success, 0 on failure. An empty table is a success that touches
  // nothing. rowsSettled, when given, tells whether the hosts file was rewritten and the rows
  // settled (the window then takes the selection off the first selected row).
  int PerformBlockingOperation(WebsiteTable& table, int mode, bool* rowsSettled = nullptr);

  // How the last PerformBlockingOperation's rewrite of the hosts file ended (HostsNotFound when
  // there was no file to rewrite); none when it had nothing to do (an empty table).
  std::optional<HostsRewriteResult> LastRewriteResult() const { return lastRewrite_; }

  // Rebuilds the table from the settings: custom websites on top (the one stored last first),
  // then the built-in websites sorted by name. No message, cannot fail.
  void RefreshListStatus(WebsiteTable& table) const;

  // The entry lines that the table's rows to be blocked put into the section, in table order.
  std::string CollectEntryLines(const WebsiteTable& table) const;

 private:
  void SettleRows(WebsiteTable& table);
  void ShowWriteFailure(HostsRewriteResult result) const;

  SettingsData& settings_;
  platform::MessageOwner owner_;
  std::string hostsPath_;
  std::optional<HostsRewriteResult> lastRewrite_;
};
