/*
 * Works out where the program's files live and wraps a few file mode operations. Most locations
 * depend on IsPortable: a portable copy keeps its files beside the executable, while an
 * installation uses fixed folders and the user's XDG folders. IsPortable looks at the disk on each
 * call, so its answer can change during a run, for instance once settings.db appears.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <climits>
#include <vector>

namespace platform {

std::string ExecutableDir() {
  std::vector<char> buf(PATH_MAX + 1);
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) {
    return ".";
  }
  std::string path(buf.data(), static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  // An executable directly in the root keeps "/" as its folder, not an empty string.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

namespace {

constexpr const char* kSettingsFile = "settings.db";
constexpr const char* kConfigFile = "hostgarde.conf";

// The user's home: $HOME, or the password database's entry.
std::string HomeDir() {
  const char* home = std::getenv("HOME");
  // An empty or relative HOME is passed over.
  if (home != nullptr && home[0] == '/') {
    return home;
  }
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// $variable when it holds an absolute path, else the home's fallback folder.
std::string XdgDir(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') {
    return value;
  }
  const std::string home = HomeDir();
  // Joining an empty home would give a path under the root, such as "/.local/share". Callers test
  // for the empty result instead.
  return home.empty() ? std::string() : JoinPath(home, fallback);
}

// Makes every missing folder of path; the last one with mode, the ones above it 0755.
bool MakeFolders(const std::string& path, mode_t mode) {
  struct stat st {};
  // An existing path ends the recursion; it fails if something other than a folder is there.
  if (::stat(path.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode);
  }
  const size_t slash = path.rfind('/');
  // Parents come first, as mkdir makes one level only. The test for a slash above 0 stops the
  // recursion at the root.
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), 0755)) {
    return false;
  }
  // EEXIST counts as success because another process may make the folder after the stat above.
  return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

}  // namespace

bool IsPortable() {
  const std::string dir = ExecutableDir();
  // Checked first, so a settings.db beside the executable makes even an installation folder
  // portable.
  if (PathExists(JoinPath(dir, kSettingsFile))) {
    return true;
  }
  // An installation's own folders count as installed even for root, who may write them.
  for (const char* installed : {HG_INSTALL_BINDIR, HG_INSTALL_HELPERDIR}) {
    if (dir == installed) {
      return false;
    }
  }
  return ::access(dir.c_str(), W_OK) == 0;
}

std::string HelperProgram() {
  return JoinPath(IsPortable() ? ExecutableDir() : HG_INSTALL_HELPERDIR, kHelperProgram);
}

std::string StateDir() {
  const std::string data = XdgDir("XDG_DATA_HOME", ".local/share");
  // Without a home there is no user folder to use, so the executable's folder serves here too.
  if (IsPortable() || data.empty()) {
    return ExecutableDir();
  }
  const std::string dir = JoinPath(data, kInstallationName);
  MakeFolders(dir, 0700);  // when it cannot be made, making settings.db in it fails and says so
  return dir;
}

namespace {

std::string& BackupDirInForce() {
  static std::string dir;
  return dir;
}

}  // namespace

std::string HostsBackupDir() {
  // A folder set through SetHostsBackupDir wins over both defaults; setting an empty one restores
  // them.
  if (!BackupDirInForce().empty()) {
    return BackupDirInForce();
  }
  return IsPortable() ? JoinPath(ExecutableDir(), "hosts-backups") : HG_INSTALL_STATEDIR;
}

void SetHostsBackupDir(const std::string& dir) {
  BackupDirInForce() = dir;
}

std::vector<std::string> ConfigFiles(bool systemOnly) {
  // With systemOnly, even a portable copy gets just the file in the system's configuration folder.
  // The paths are listed without checking that the files exist.
  if (IsPortable() && !systemOnly) {
    return {JoinPath(ExecutableDir(), kConfigFile)};
  }
  std::vector<std::string> files = {JoinPath(HG_INSTALL_CONFDIR, kConfigFile)};
  const std::string user = XdgDir("XDG_CONFIG_HOME", ".config");
  if (!systemOnly && !user.empty()) {
    files.push_back(JoinPath(JoinPath(user, kInstallationName), kConfigFile));
  }
  return files;
}

std::string JoinPath(const std::string& dir, const std::string& relative) {
#ifdef _WIN32
  return dir + "\\" + relative;
#else
  // Avoids a double slash: "/" and "etc" give "/etc". An empty dir still gets the slash, which
  // makes the result absolute.
  if (!dir.empty() && dir.back() == '/') {
    return dir + relative;
  }
  return dir + "/" + relative;
#endif
}

std::string SystemDirectory() {
#ifdef _WIN32
  return "C:\\Windows";
#else
  return "/etc";
#endif
}

const char* HostsRelativePath() {
#ifdef _WIN32
  return "system32\\drivers\\etc\\hosts";
#else
  return "hosts";
#endif
}

std::string UserGuideUrl() {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  const std::string guide = IsPortable() ? JoinPath(ExecutableDir(), "guide") : HG_INSTALL_GUIDEDIR;
  for (char c : JoinPath(guide, "index.html")) {
    // A plain char may be negative above 127 and would index kHex out of range. As unsigned, byte
    // 0xC3 gives 12 and 3, written "%C3"; a blank becomes "%20".
    const auto u = static_cast<unsigned char>(c);
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      url += c;
    } else {
      url += '%';
      url += kHex[u >> 4];
      url += kHex[u & 0x0F];
    }
  }
  return url;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link whose target is gone counts as missing.
  return ::stat(path.c_str(), &st) == 0;
}

int GetFileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return -1;
  }
  // Only permission bits are kept, so -1 cannot be mistaken for a mode.
  return static_cast<int>(st.st_mode & 07777);
}

bool SetFileMode(const std::string& path, int mode) {
  return ::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) == 0;
}

bool IsReadOnly(const std::string& path) {
  int mode = GetFileMode(path);
  // Read-only means that nobody has a write bit; a missing file is not read-only.
  return mode >= 0 && (mode & 0222) == 0;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
  int mode = GetFileMode(path);
  if (mode < 0) {
    return false;
  }
  // Write access is taken from everyone but given back to the owner only: 0664 becomes 0444, then
  // 0644. A caller needing the exact old mode must save it.
  int wanted = readOnly ? (mode & ~0222) : (mode | S_IWUSR);
  // No chmod is made when the mode already fits, so this succeeds even on a file the user may not
  // change.
  return wanted == mode || SetFileMode(path, wanted);
}

}  // namespace platform
