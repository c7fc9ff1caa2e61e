#include "platform/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }
  void Reset() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies everything from in (from its current offset) to out.
bool CopyAll(int in, int out) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (n == 0) {
      return true;
    }
    if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) {
      return false;
    }
  }
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool RewriteInPlace(const std::string& target, const std::string& source) {
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) {
    return false;
  }
  Fd out(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW));
  if (!out.Valid()) {
    return false;
  }
  bool ok = CopyAll(in.Get(), out.Get());
  ok = (::fsync(out.Get()) == 0) && ok;
  ok = out.Close() && ok;
  return ok;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& source,
                         ReplaceMethod* method) {
  // A link is followed: the file it points at is replaced, the link stays.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) {
    return false;
  }
  const std::string target(real.get());
  struct stat targetStat {};
  if (::lstat(target.c_str(), &targetStat) != 0 || !S_ISREG(targetStat.st_mode)) {
    return false;
  }
  Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) {
    return false;
  }

  const std::string dir = DirectoryOf(target);
  std::string pattern = dir + (dir == "/" ? "" : "/") + "." + NameOf(target) + ".new_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  Fd out(::mkstemp(name.data()));
  if (!out.Valid()) {
    return false;
  }
  const std::string sibling(name.data());

  bool ok = CopyAll(in.Get(), out.Get());
  // Owner and group first: changing them may clear set-id bits, which the mode then restores.
  if (ok && (targetStat.st_uid != ::geteuid() || targetStat.st_gid != ::getegid())) {
    ok = ::fchown(out.Get(), targetStat.st_uid, targetStat.st_gid) == 0;
  }
  ok = ok && ::fchmod(out.Get(), targetStat.st_mode & 07777) == 0;
  ok = ok && ::fsync(out.Get()) == 0;
  ok = out.Close() && ok;
  if (!ok) {
    ::unlink(sibling.c_str());
    return false;
  }

  if (::rename(sibling.c_str(), target.c_str()) == 0) {
    SyncDirectory(dir);
    if (method != nullptr) {
      *method = ReplaceMethod::Renamed;
    }
    return true;
  }
  const int renameError = errno;
  ::unlink(sibling.c_str());
  if (renameError != EBUSY && renameError != EXDEV) {
    return false;
  }
  if (method != nullptr) {
    *method = ReplaceMethod::RewrittenInPlace;
  }
  return RewriteInPlace(target, source);
}

bool SyncFile(const std::string& path) {
  const Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return f.Valid() && ::fsync(f.Get()) == 0;
}

void SyncDirectory(const std::string& dir) {
  const Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.Valid()) {
    ::fsync(d.Get());
  }
}

}  // namespace platform
