/*
 * Keeps the list of damages and applies one by its name. The names in the list and in the branches
 * must match letter for letter: a name without a branch leaves the file as it was, with no error.
 */
#include "damaged_settings.h"

#include <unistd.h>

#include <random>

#include "child_process.h"
#include "scratch_dir.h"

const std::vector<SettingsDamage>& SettingsDamages() {
  static const std::vector<SettingsDamage> damages = {
      {"empty", false},           {"cut in half", false},   {"random bytes", false},
      {"foreign tables", false},  {"other columns", false}, {"no custom websites table", false},
      {"damaged password", true},
  };
  return damages;
}

void DamageSettingsFile(const std::string& path, const std::string& way) {
  if (way == "empty") {
    WriteFileBytes(path, "");
  } else if (way == "cut in half") {
    const std::string whole = ReadFileBytes(path);
    // The half is rounded down: 4097 bytes leave 2048.
    WriteFileBytes(path, whole.substr(0, whole.size() / 2));
  } else if (way == "random bytes") {
    // The fixed seed produces the same 8192 bytes on each run.
    std::mt19937 generator(17);
    std::string bytes(8192, '\0');
    for (char& c : bytes) {
      c = static_cast<char>(generator() & 0xFF);
    }
    WriteFileBytes(path, bytes);
  } else if (way == "foreign tables") {
    ::unlink(path.c_str());
    // The old file is unlinked first, so the shell creates a new database that holds only this
    // table.
    Sqlite3(path, "CREATE TABLE Other(Name TEXT, Value INT); INSERT INTO Other VALUES ('a', 1)");
  } else if (way == "other columns") {
    // The table keeps its name and its integers, but a query that names ValueInt or ValueBinary
    // now fails.
    Sqlite3(path,
            "ALTER TABLE Settings RENAME TO Old; CREATE TABLE Settings(Name TEXT PRIMARY KEY, "
            "Value INT); INSERT INTO Settings SELECT Name, ValueInt FROM Old; DROP TABLE Old");
  } else if (way == "no custom websites table") {
    Sqlite3(path, "DROP TABLE CustomSites");
  } else if (way == "damaged password") {
    // Only this one value changes and the tables stay whole, hence the true flag in the list.
    Sqlite3(path,
            "UPDATE Settings SET ValueBinary = X'00112233445566778899AABBCCDDEEFF00112233' "
            "WHERE Name = 'bWebsiteProtection'");
  }
}
