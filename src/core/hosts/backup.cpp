#include "core/hosts/backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "core/platform/fd.h"
#include "core/platform/paths.h"
#include "core/platform/state_folder.h"

namespace {

// How old a copy in progress must be before it counts as a killed run's.
constexpr time_t kStaleCopySeconds = 60;

std::string Reason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// Opens the backup folder, making it when missing: a copy of the hosts file is nothing others may
// replace or point elsewhere.
int OpenBackupFolder(bool create, std::string& error) {
  return platform::OpenStateFolder(create, error);
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A name of this process's own beside name: two writers at once never share their new file.
std::string ScratchName(const std::string& name) {
  static std::atomic<unsigned> counter{0};
  return name + ".new." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
}

// Writes text to name in the folder: a new file, flushed, then renamed over the old name.
bool WriteBackup(int dir, const std::string& name, std::string_view text, std::string& error) {
  const std::string scratch = ScratchName(name);
  platform::UniqueFd out(
      ::openat(dir, scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.Get() < 0) {
    error = Reason("cannot create " + BackupPath(scratch), errno);
    return false;
  }
  ::fchmod(out.Get(), 0600);  // whatever the umask
  if (!WriteAll(out.Get(), text) || ::fsync(out.Get()) != 0) {
    error = Reason("cannot write " + BackupPath(scratch), errno);
    ::unlinkat(dir, scratch.c_str(), 0);
    return false;
  }
  if (::renameat(dir, scratch.c_str(), dir, name.c_str()) != 0) {
    error = Reason("cannot name " + BackupPath(name), errno);
    ::unlinkat(dir, scratch.c_str(), 0);
    return false;
  }
  ::fsync(dir);
  return true;
}

// Links the open file fd (the inode itself, never a path to it) into the folder under name, in
// place of what name was. Only a file that has no other name than its own and the backups'
// (others) is linked, so that nothing can write it by a name of its own once it is replaced;
// the link made must be that file, and the file no one else's meanwhile. False, with nothing left,
// when it is not linked (no hard links here, another file system, another name): then it is
// copied.
bool LinkBackup(int dir, const std::string& name, int fd, const struct stat& file, nlink_t others) {
  struct stat now {};
  if (::fstat(fd, &now) != 0 || now.st_dev != file.st_dev || now.st_ino != file.st_ino ||
      now.st_nlink != 1 + others) {
    return false;
  }
  const std::string scratch = ScratchName(name);
  if (::linkat(fd, "", dir, scratch.c_str(), AT_EMPTY_PATH) != 0) {
    // Without the right to link by descriptor: through the descriptor's entry in /proc, which
    // names the open file itself.
    const std::string open = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, open.c_str(), dir, scratch.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return false;
    }
  }
  struct stat made {};
  if (::fstatat(dir, scratch.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0 ||
      made.st_dev != file.st_dev || made.st_ino != file.st_ino || ::fstat(fd, &now) != 0 ||
      now.st_nlink != 2 + others || ::renameat(dir, scratch.c_str(), dir, name.c_str()) != 0) {
    ::unlinkat(dir, scratch.c_str(), 0);
    return false;
  }
  // Where name already was this file, the rename changed nothing and both names stay.
  ::unlinkat(dir, scratch.c_str(), 0);
  return true;
}

bool ReadAt(int dir, const char* name, std::string& text, int& failure) {
  text.clear();
  platform::UniqueFd in(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (in.Get() < 0) {
    failure = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(in.Get(), &st) == 0 && st.st_size > 0) {
    text.reserve(static_cast<size_t>(st.st_size));
  }
  char chunk[1 << 16];
  ssize_t n = 0;
  while ((n = ::read(in.Get(), chunk, sizeof chunk)) != 0) {
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      failure = errno;
      return false;
    }
    text.append(chunk, static_cast<size_t>(n));
  }
  return true;
}

// Whether the file name in the folder holds exactly text: its size first, then its bytes a
// piece at a time (a large hosts file is not read into memory whole for this).
bool HoldsExactly(int dir, const std::string& name, std::string_view text) {
  platform::UniqueFd in(::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (in.Get() < 0 || ::fstat(in.Get(), &st) != 0 ||
      static_cast<size_t>(st.st_size) != text.size()) {
    return false;
  }
  std::vector<char> chunk(1 << 20);
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::read(in.Get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0 || static_cast<size_t>(n) > text.size() - at ||
        std::memcmp(chunk.data(), text.data() + at, static_cast<size_t>(n)) != 0) {
      return false;
    }
    at += static_cast<size_t>(n);
  }
  return true;
}

std::string RollingName(int n) {
  return "hosts." + std::to_string(n);
}

// A copy in progress, as WriteBackup names it: "hosts.original" or "hosts.<n>", then ".new.", the
// process id, a dot and a count.
bool IsCopyInProgress(std::string_view entry) {
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const size_t infix = entry.find(".new.");
  if (infix == std::string_view::npos) {
    return false;
  }
  const std::string_view copy = entry.substr(0, infix);
  const std::string_view suffix = entry.substr(infix + 5);
  const size_t dot = suffix.find('.');
  return (copy == kOriginalBackupName || (copy.starts_with("hosts.") && digits(copy.substr(6)))) &&
         dot != std::string_view::npos && digits(suffix.substr(0, dot)) &&
         digits(suffix.substr(dot + 1));
}

// Copies in progress that a killed run left (regular files over a minute old, whoever owns them:
// a run as another user can have left them, and the names are ours) are removed.
void RemoveStaleCopies(int dir) {
  const int listFd = ::dup(dir);
  if (listFd < 0) {
    return;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> list(::fdopendir(listFd), &::closedir);
  if (!list) {
    ::close(listFd);
    return;
  }
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(list.get())) {
    struct stat st {};
    if (IsCopyInProgress(entry->d_name) &&
        ::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtim.tv_sec > kStaleCopySeconds) {
      ::unlinkat(dir, entry->d_name, 0);
    }
  }
}

}  // namespace

std::string BackupPath(const std::string& name) {
  return platform::JoinPath(platform::HostsBackupDir(), name);
}

namespace {

// Every name a backup may have: the original copy, then the rolling ones.
std::vector<std::string> BackupNames() {
  std::vector<std::string> names = {kOriginalBackupName};
  for (int n = 1; n <= kRollingBackups; ++n) {
    names.push_back(RollingName(n));
  }
  return names;
}

// Makes the open file a backup's own: this user's (where root may give it), readable by the owner
// only. (Owner first: changing it may clear bits that the mode then sets.)
void MakeOwnerOnly(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    return;
  }
  if (::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != ::getegid())) {
    (void)!::fchown(fd, 0, ::getegid());
  }
  if ((st.st_mode & 07777) != 0600) {
    ::fchmod(fd, 0600);
  }
}

// Whether name in the folder is the file itself (the same inode), not a copy of it.
bool SameFile(int dir, const std::string& name, const struct stat& file) {
  struct stat st {};
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == file.st_dev &&
         st.st_ino == file.st_ino;
}

void MakeOwnerOnly(int dir, const std::string& name) {
  const platform::UniqueFd file(
      ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (file.Get() >= 0 && ::fstat(file.Get(), &st) == 0 && S_ISREG(st.st_mode)) {
    MakeOwnerOnly(file.Get());
  }
}

}  // namespace

bool HostsBackups::KeepAs(int dir, const std::string& name, const platform::ReplacedFile& file,
                          bool link) {
  struct stat live {};
  if (link && ::fstat(file.fd, &live) == 0) {
    nlink_t others = 0;  // the backups that are this file already
    for (const std::string& other : BackupNames()) {
      others += other != name && SameFile(dir, other, live) ? 1 : 0;
    }
    if (LinkBackup(dir, name, file.fd, live, others)) {
      linked_.push_back({name, live.st_dev, live.st_ino});
      return true;
    }
  }
  return WriteBackup(dir, name, file.content, error_);
}

bool HostsBackups::Keep(const platform::ReplacedFile& file, bool holdsSection) {
  error_.clear();
  platform::UniqueFd dir(OpenBackupFolder(true, error_));
  if (dir.Get() < 0) {
    return false;
  }
  RemoveStaleCopies(dir.Get());
  struct stat folder {};
  struct stat live {};
  const bool ofFile = file.fd >= 0 && ::fstat(file.fd, &live) == 0;
  const auto isFile = [&](const std::string& name) {
    return ofFile && SameFile(dir.Get(), name, live);
  };
  // A backup that is the file itself (linked by an earlier attempt, or by a run killed before its
  // rename) is kept as it is when the file is renamed over; it becomes a copy when the file is
  // about to be written in place. One that was a file itself once, left so by a rewrite that did
  // not end, is made owner-only.
  for (const std::string& name : BackupNames()) {
    struct stat st {};
    if (!isFile(name)) {
      if (::fstatat(dir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600) {
        MakeOwnerOnly(dir.Get(), name);
      }
      continue;
    }
    if (!file.renamed) {
      if (!WriteBackup(dir.Get(), name, file.content, error_)) {
        return false;
      }
    } else if (std::none_of(linked_.begin(), linked_.end(),
                            [&name](const Linked& l) { return l.name == name; })) {
      linked_.push_back({name, live.st_dev, live.st_ino});
    }
  }
  if (!file.renamed) {
    linked_.clear();
  }
  const bool link =
      file.renamed && ofFile && ::fstat(dir.Get(), &folder) == 0 && folder.st_dev == live.st_dev;

  struct stat st {};
  if (!holdsSection && ::fstatat(dir.Get(), kOriginalBackupName, &st, AT_SYMLINK_NOFOLLOW) != 0 &&
      !KeepAs(dir.Get(), kOriginalBackupName, file, link)) {
    return false;
  }
  // The newest rolling copy that is this file, or already holds these bytes (a rewrite that
  // failed after keeping it), is not kept again.
  const std::string first = RollingName(1);
  if (!isFile(first) && !HoldsExactly(dir.Get(), first, file.content)) {
    for (int n = kRollingBackups - 1; n >= 1; --n) {
      const std::string from = RollingName(n);
      const std::string to = RollingName(n + 1);
      if (::renameat(dir.Get(), from.c_str(), dir.Get(), to.c_str()) != 0 && errno != ENOENT) {
        error_ = Reason("cannot rename " + BackupPath(from), errno);
        return false;
      }
    }
    if (!KeepAs(dir.Get(), first, file, link)) {
      return false;
    }
  }
  // The links and the rotation last before the file is replaced. (A copy flushed the folder.)
  if (!linked_.empty()) {
    ::fsync(dir.Get());
  }
  return true;
}

void HostsBackups::Replaced(const platform::ReplacedFile& old, bool kept) {
  std::vector<Linked> linked;
  linked.swap(linked_);
  struct stat file {};
  if (linked.empty() || old.fd < 0 || ::fstat(old.fd, &file) != 0) {
    return;
  }
  std::string error;
  platform::UniqueFd dir(OpenBackupFolder(false, error));
  if (kept) {
    // The old file is nothing but backups now.
    MakeOwnerOnly(old.fd);
  }
  for (const Linked& backup : linked) {
    struct stat st {};
    if (dir.Get() < 0 || ::fstatat(dir.Get(), backup.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        st.st_dev != backup.device || st.st_ino != backup.inode) {
      continue;
    }
    if (backup.device != file.st_dev || backup.inode != file.st_ino) {
      // A file linked by an earlier attempt, which another program replaced.
      MakeOwnerOnly(dir.Get(), backup.name);
    } else if (!kept) {
      // Written after it was read, or open for writing still: a copy of the bytes replaced.
      WriteBackup(dir.Get(), backup.name, old.content, error);
    }
  }
}

bool ReadOriginalBackup(std::string& text, std::string& error) {
  error.clear();
  text.clear();
  platform::UniqueFd dir(OpenBackupFolder(false, error));
  if (dir.Get() < 0) {
    return false;
  }
  int failure = 0;
  if (!ReadAt(dir.Get(), kOriginalBackupName, text, failure)) {
    error =
        failure == ENOENT ? "" : Reason("cannot read " + BackupPath(kOriginalBackupName), failure);
    return false;
  }
  return true;
}

std::vector<std::string> KeptHostsBackups() {
  std::vector<std::string> kept;
  const auto keep = [&kept](const std::string& name) {
    struct stat st {};
    if (::lstat(BackupPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      kept.push_back(name);
    }
  };
  keep(kOriginalBackupName);
  for (int i = 1; i <= kRollingBackups; ++i) {
    keep("hosts." + std::to_string(i));
  }
  return kept;
}
