// The settings of an installation in hostgarde.conf (INI: "key = value" lines, optional
// [sections], "#" or ";" comments): beside the executable of a portable copy, or the system's and
// then the user's file of an installed one (see ConfigFiles). Every key has a built-in default, so
// the files are optional. A value in double quotes keeps its blanks.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

class Config {
 public:
  // Reads a file; a missing or unreadable file gives an empty configuration.
  static Config FromFile(const std::string& path);
  static Config FromText(const std::string& text);
  // Every file in turn; a key of a later file replaces the same key of an earlier one.
  static Config FromFiles(const std::vector<std::string>& paths);

  // The value of a key (looked up in every section; the last one wins), or the fallback.
  std::string Get(const std::string& key, const std::string& fallback) const;
  bool Has(const std::string& key) const;

 private:
  std::map<std::string, std::string> values_;
};

// The configuration of this process: the files of ConfigFiles(), read once.
Config ProgramConfig();

// Replaces the process configuration (tests point it at a scratch file or text).
void SetProgramConfig(const Config& config);

}  // namespace platform
