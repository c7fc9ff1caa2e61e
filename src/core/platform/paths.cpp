#include "core/platform/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "core/platform/fd.h"

namespace platform {

namespace {

// Belongs to root, and neither its group nor others may write it.
bool OnlyRootWrites(const struct stat& st) {
  return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A folder above the one that holds the file: as OnlyRootWrites, or root's sticky folder, in which
// no one but root may rename or remove an entry that root owns.
bool AncestorOnlyRootChanges(const struct stat& st) {
  return OnlyRootWrites(st) || (st.st_uid == 0 && (st.st_mode & S_ISVTX) != 0);
}

// The folders of an absolute path, opened one by one from / without following a link, and what
// the last component is. rootOwned: every folder passed its check and the last one holds the
// entry (the entry itself is the caller's to judge).
struct Walk {
  bool reached = false;  // every folder opened and the last component found
  bool rootOwned = false;
  UniqueFd folder;  // the folder that holds the last component (O_PATH)
  struct stat leaf {};
};

Walk WalkFromRoot(const std::string& path) {
  Walk walk;
  if (path.size() < 2 || path[0] != '/' || path.back() == '/') {
    return walk;
  }
  std::vector<std::string> parts;
  for (size_t from = 1; from <= path.size();) {
    size_t to = path.find('/', from);
    to = to == std::string::npos ? path.size() : to;
    const std::string part = path.substr(from, to - from);
    if (part.empty() || part == "." || part == "..") {
      return walk;  // not a path as the kernel names a file
    }
    parts.push_back(part);
    from = to + 1;
  }
  UniqueFd folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (folder.Get() < 0 || ::fstat(folder.Get(), &st) != 0) {
    return walk;
  }
  bool rootOwned = true;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    rootOwned = rootOwned && AncestorOnlyRootChanges(st);
    UniqueFd next(
        ::openat(folder.Get(), parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.Get() < 0 || ::fstat(next.Get(), &st) != 0) {
      return walk;
    }
    folder = std::move(next);
  }
  // The folder that holds the entry is the one place where the sticky bit does not do.
  rootOwned = rootOwned && OnlyRootWrites(st);
  if (::fstatat(folder.Get(), parts.back().c_str(), &walk.leaf, AT_SYMLINK_NOFOLLOW) != 0) {
    return walk;
  }
  walk.reached = true;
  walk.rootOwned = rootOwned;
  walk.folder = std::move(folder);
  return walk;
}

// Where the running executable lies, found once per process: its folder's path as the kernel
// names it, that folder opened from / (when the executable really is in it), and whether the
// executable and its folders are root's alone.
struct ExecutableLocation {
  std::string dir = ".";
  UniqueFd folder;  // -1 when the folder could not be reached or no longer holds the executable
  bool rootOwned = false;
};

ExecutableLocation LocateExecutable() {
  ExecutableLocation location;
  // The file the process runs, as the kernel holds it: no later rename changes which one it is.
  const UniqueFd exe(::open("/proc/self/exe", O_PATH | O_CLOEXEC));
  struct stat exeStat {};
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) {
    return location;
  }
  const std::string path(buf.data(), static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return location;
  }
  location.dir = slash == 0 ? std::string("/") : path.substr(0, slash);
  if (exe.Get() < 0 || ::fstat(exe.Get(), &exeStat) != 0) {
    return location;
  }
  // The path is only a name: the folder counts when, reached from /, it holds this very file.
  Walk walk = WalkFromRoot(path);
  if (!walk.reached || walk.leaf.st_dev != exeStat.st_dev || walk.leaf.st_ino != exeStat.st_ino) {
    return location;
  }
  location.folder = std::move(walk.folder);
  location.rootOwned = walk.rootOwned && S_ISREG(exeStat.st_mode) && OnlyRootWrites(exeStat);
  return location;
}

const ExecutableLocation& Location() {
  static const ExecutableLocation location = LocateExecutable();
  return location;
}

}  // namespace

std::string ExecutableDir() {
  return Location().dir;
}

bool ExecutableIsRootOwned() {
  return Location().rootOwned;
}

bool IsRootOwnedAllTheWayUp(const std::string& path) {
  const Walk walk = WalkFromRoot(path);
  return walk.reached && walk.rootOwned && S_ISREG(walk.leaf.st_mode) && OnlyRootWrites(walk.leaf);
}

namespace {

constexpr const char* kSettingsFile = "settings.db";
constexpr const char* kConfigFile = "hostgarde.conf";

// The user's home: $HOME, or the password database's entry.
std::string HomeDir() {
  const char* home = std::getenv("HOME");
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
  return home.empty() ? std::string() : JoinPath(home, fallback);
}

// Makes every missing folder of path; the last one with mode, the ones above it 0755.
bool MakeFolders(const std::string& path, mode_t mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode);
  }
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), 0755)) {
    return false;
  }
  return ::mkdir(path.c_str(), mode) == 0 || errno == EEXIST;
}

}  // namespace

bool IsPortable() {
  const ExecutableLocation& location = Location();
  const int folder = location.folder.Get();
  struct stat st {};
  if (folder >= 0 && ::fstatat(folder, kSettingsFile, &st, 0) == 0) {
    return true;
  }
  // An installation's own folders count as installed even for root, who may write them. The
  // folder's name is the kernel's for the running file, which no one but root can put there.
  for (const char* installed : {HG_INSTALL_BINDIR, HG_INSTALL_HELPERDIR}) {
    if (location.dir == installed) {
      return false;
    }
  }
  // Root running a copy from a folder that others can change (sudo in a user's build folder):
  // portable, and it stays so while the folder is renamed or swapped.
  if (::geteuid() == 0 && !location.rootOwned) {
    return true;
  }
  return folder >= 0 && ::faccessat(folder, ".", W_OK, 0) == 0;
}

std::string HelperProgram() {
  return JoinPath(IsPortable() ? ExecutableDir() : HG_INSTALL_HELPERDIR, kHelperProgram);
}

std::string StateDir() {
  const std::string data = XdgDir("XDG_DATA_HOME", ".local/share");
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
  if (!BackupDirInForce().empty()) {
    return BackupDirInForce();
  }
  return IsPortable() ? JoinPath(ExecutableDir(), "hosts-backups") : HG_INSTALL_STATEDIR;
}

void SetHostsBackupDir(const std::string& dir) {
  BackupDirInForce() = dir;
}

std::vector<std::string> ConfigFiles(bool systemOnly) {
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

namespace {

// The primary part of a language tag, lowered ("de" of "de_DE"), or "" when it is no language.
std::string PrimaryLanguage(const std::string& language) {
  std::string primary;
  for (char c : language) {
    if (c == '_' || c == '-' || c == '.' || c == '@') {
      break;
    }
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    if (c < 'a' || c > 'z') {
      return {};
    }
    primary += c;
  }
  return primary.size() == 2 || primary.size() == 3 ? primary : std::string();
}

// The language of the guide for the whole process, and what guards it (it may be asked from any
// thread).
std::mutex guideLanguageMutex;
std::string guideLanguage;

}  // namespace

std::string UserGuideFile(const std::string& guideDir, const std::string& language) {
  const std::string primary = PrimaryLanguage(language);
  if (!primary.empty() && primary != "en") {
    std::string translated = JoinPath(guideDir, "index." + primary + ".html");
    if (PathExists(translated)) {
      return translated;
    }
  }
  return JoinPath(guideDir, "index.html");
}

std::string UserGuideUrl(const std::string& language) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  const std::string guide = IsPortable() ? JoinPath(ExecutableDir(), "guide") : HG_INSTALL_GUIDEDIR;
  for (char c : UserGuideFile(guide, language)) {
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

std::string UserGuideUrl() {
  std::string language;
  {
    std::lock_guard lock(guideLanguageMutex);
    language = guideLanguage;
  }
  return UserGuideUrl(language);
}

void SetUserGuideLanguage(const std::string& language) {
  std::lock_guard lock(guideLanguageMutex);
  guideLanguage = language;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

int GetFileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return -1;
  }
  return static_cast<int>(st.st_mode & 07777);
}

bool SetFileMode(const std::string& path, int mode) {
  return ::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) == 0;
}

bool IsReadOnly(const std::string& path) {
  int mode = GetFileMode(path);
  return mode >= 0 && (mode & 0222) == 0;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
  int mode = GetFileMode(path);
  if (mode < 0) {
    return false;
  }
  int wanted = readOnly ? (mode & ~0222) : (mode | S_IWUSR);
  return wanted == mode || SetFileMode(path, wanted);
}

}  // namespace platform
