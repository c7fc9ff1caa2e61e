#include "core/platform/state_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/platform/paths.h"

namespace platform {

namespace {

// Makes every missing folder of path with mode 0755.
bool MakeFolders(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    return true;  // what it is, the open tells
  }
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
    return false;
  }
  return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

int Open(const std::string& dir, bool anyOwnerRoot, std::string& error) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOENT ? "" : FailureReason("cannot open the folder " + dir, errno);
    return -1;
  }
  struct stat st {};
  const bool owner =
      ::fstat(fd, &st) == 0 && (st.st_uid == ::geteuid() || (anyOwnerRoot && st.st_uid == 0));
  if (!owner || (st.st_mode & 022) != 0) {
    ::close(fd);
    error = "the folder " + dir + " belongs to another user or others may write it";
    return -1;
  }
  return fd;
}

}  // namespace

std::string FailureReason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

int OpenStateFolder(bool create, std::string& error) {
  const std::string dir = HostsBackupDir();
  // Its files keep their own modes: the backups are the owner's alone, the plan may be read.
  if (create && !MakeFolders(dir)) {
    error = FailureReason("cannot make the folder " + dir, errno);
    return -1;
  }
  return Open(dir, false, error);
}

int OpenStateFolderToRead(std::string& error) {
  return Open(HostsBackupDir(), true, error);
}

}  // namespace platform
