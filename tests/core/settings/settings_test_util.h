// Helpers of the settings store tests: a printable picture of the settings and an owner for
// the message boxes (the sqlite3 shell and the unprivileged child are in child_process.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/settings/settings_data.h"
#include "core/settings/sqlite_handle.h"

#include "child_process.h"
#include "gui/platform/message_box.h"

// Every value of the settings in memory, one per line.
std::string Describe(const SettingsData& data);

// A scratch settings object that owns its message boxes itself, so that a test can tell them.
class OwnedSettings : public SettingsData {
 public:
  OwnedSettings() { SetMessageSink(&messages_); }
  OwnedSettings(const OwnedSettings& other) : SettingsData(other) { SetMessageSink(&messages_); }
  OwnedSettings& operator=(const OwnedSettings& other) {
    SettingsData::operator=(other);
    SetMessageSink(&messages_);
    return *this;
  }

 private:
  platform::WindowMessages messages_{this};
};

// The busy timeout of the connections opened while it lives: a lock held throughout fails after
// this wait instead of the program's.
class BusyTimeoutScope {
 public:
  explicit BusyTimeoutScope(int milliseconds)
      : previous_(SqliteConnection::SetBusyTimeout(milliseconds)) {}
  ~BusyTimeoutScope() { SqliteConnection::SetBusyTimeout(previous_); }
  BusyTimeoutScope(const BusyTimeoutScope&) = delete;
  BusyTimeoutScope& operator=(const BusyTimeoutScope&) = delete;

 private:
  int previous_;
};
