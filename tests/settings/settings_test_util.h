// Helpers of the settings store tests: a printable picture of the settings and an owner for
// the message boxes (the sqlite3 shell and the unprivileged child are in child_process.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "settings/settings_data.h"

#include "child_process.h"

// Every value of the settings in memory, one per line.
std::string Describe(const SettingsData& data);

// A scratch settings object with a recorded message owner.
class OwnedSettings : public SettingsData {
 public:
  platform::MessageOwner MessageBoxOwner() const override { return this; }
};
