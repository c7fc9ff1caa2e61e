/*
 * Parses INI text into a flat map of keys and keeps one process-wide configuration behind a mutex.
 * FromFiles merges what FromFile reads, and FromFile hands its text to FromText. ProgramConfig
 * loads the files on first use unless SetProgramConfig has already put a configuration in place;
 * both take the lock before they touch the shared pointer.
 */
#include "core/platform/config.h"

#include <memory>
#include <mutex>

#include "core/platform/file.h"
#include "core/platform/paths.h"

namespace platform {

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) {
    return {};
  }
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::mutex& ConfigMutex() {
  static std::mutex mutex;
  return mutex;
}

// Null until the first load or replacement; callers hold ConfigMutex while they use the reference.
std::unique_ptr<Config>& Current() {
  static std::unique_ptr<Config> config;
  return config;
}

}  // namespace

Config Config::FromText(const std::string& text) {
  Config config;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string t = Trim(text.substr(start, end - start));
    start = end + 1;
    if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[') {
      continue;
    }
    // Splitting at the first = lets a value hold more of them: a=b=c gives key a and value b=c.
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
      continue;
    }
    std::string key = Trim(t.substr(0, eq));
    std::string value = Trim(t.substr(eq + 1));
    // The size check keeps a lone quote, which is both front and back, as the value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (!key.empty()) {
      config.values_[key] = value;
    }
  }
  return config;
}

Config Config::FromFiles(const std::vector<std::string>& paths) {
  Config config;
  for (const std::string& path : paths) {
    for (auto& [key, value] : FromFile(path).values_) {
      config.values_[key] = std::move(value);
    }
  }
  return config;
}

Config Config::FromFile(const std::string& path) {
  std::string text;
  ReadFileText(path, text);  // a missing or unreadable file gives no keys
  return FromText(text);
}

std::string Config::Get(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool Config::Has(const std::string& key) const {
  return values_.count(key) != 0;
}

Config ProgramConfig() {
  std::lock_guard<std::mutex> lock(ConfigMutex());
  auto& current = Current();
  if (!current) {
    current = std::make_unique<Config>(Config::FromFiles(ConfigFiles()));
  }
  // Returned by value, so the caller's copy stays valid when SetProgramConfig replaces the current
  // one.
  return *current;
}

void SetProgramConfig(const Config& config) {
  std::lock_guard<std::mutex> lock(ConfigMutex());
  Current() = std::make_unique<Config>(config);
}

}  // namespace platform
