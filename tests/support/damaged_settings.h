// The ways a settings.db beside the program can be found unusable: each damages a good file in
// place, with the sqlite3 shell or byte for byte, as another program or a failing disk would.
#pragma once

#include <string>
#include <vector>

struct SettingsDamage {
  const char* name;
  // True when the file still reads but its login password does not unseal.
  bool passwordOnly;
};

// Every way, from an empty file to a password that does not unseal.
const std::vector<SettingsDamage>& SettingsDamages();

// Damages the good settings file at path in the named way.
void DamageSettingsFile(const std::string& path, const std::string& way);
