#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace platform {

std::string ExecutableDir() {
  std::vector<char> buf(PATH_MAX + 1);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) {
    return ".";
  }
  std::string path(buf.data(), static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? std::string("/") : path.substr(0, slash);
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

std::string UserGuideUrl() {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : JoinPath(ExecutableDir(), "guide/index.html")) {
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
