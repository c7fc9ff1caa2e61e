// The implementer's settings in hostgarde.conf beside the executable (INI: "key = value" lines,
// optional [sections], "#" or ";" comments). Every key has a built-in default, so the file is
// optional. A value in double quotes keeps its blanks.
#pragma once

#include <map>
#include <string>

namespace platform {

class Config {
 public:
  // Reads a file; a missing or unreadable file gives an empty configuration.
  static Config FromFile(const std::string& path);
  static Config FromText(const std::string& text);

  // The value of a key (looked up in every section; the last one wins), or the fallback.
  std::string Get(const std::string& key, const std::string& fallback) const;
  bool Has(const std::string& key) const;

 private:
  std::map<std::string, std::string> values_;
};

// The configuration of this process: hostgarde.conf beside the executable, read once.
Config ProgramConfig();

// Replaces the process configuration (tests point it at a scratch file or text).
void SetProgramConfig(const Config& config);

}  // namespace platform
