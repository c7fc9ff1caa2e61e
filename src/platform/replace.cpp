#include "platform/replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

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
  void Reset(int fd = -1) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }

 private:
  int fd_;
};

std::function<void(RewriteStage)>& Observer() {
  static std::function<void(RewriteStage)> observer;
  return observer;
}

void Notify(RewriteStage stage) {
  if (Observer()) {
    Observer()(stage);
  }
}

bool operator==(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A byte buffer that is not cleared before it is read into.
class Buffer {
 public:
  std::string_view View() const { return {data_.get(), size_}; }

  // Reads fd from offset 0 to its end.
  bool ReadAll(int fd, size_t sizeHint) {
    size_ = 0;
    Reserve(sizeHint + 1);  // one more, so that the end shows without growing
    for (;;) {
      if (size_ == capacity_) {
        Reserve(capacity_ * 2);
      }
      const ssize_t n =
          ::pread(fd, data_.get() + size_, capacity_ - size_, static_cast<off_t>(size_));
      if (n < 0) {
        if (errno == EINTR) {
          continue;
        }
        return false;
      }
      if (n == 0) {
        return true;
      }
      size_ += static_cast<size_t>(n);
    }
  }

 private:
  void Reserve(size_t capacity) {
    capacity = std::max<size_t>(capacity, 4096);
    if (capacity <= capacity_) {
      return;
    }
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) {
      std::memcpy(bigger.get(), data_.get(), size_);
    }
    data_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

bool WriteAllAt(int fd, const char* data, size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

size_t TotalSize(const ContentPieces& pieces) {
  size_t total = 0;
  for (std::string_view piece : pieces) {
    total += piece.size();
  }
  return total;
}

// True when fd holds exactly the bytes of expected, from offset 0 to its end. Compared a piece at a
// time: no second copy of a large file is kept for it.
bool HoldsExactly(int fd, std::string_view expected) {
  char chunk[1 << 16];
  size_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (n == 0) {
      return offset == expected.size();
    }
    const auto got = static_cast<size_t>(n);
    if (offset + got > expected.size() || std::memcmp(chunk, expected.data() + offset, got) != 0) {
      return false;
    }
    offset += got;
  }
}

// True when fd's bytes begin with those of expected (and may go on).
bool StartsWith(int fd, std::string_view expected) {
  char chunk[1 << 16];
  size_t offset = 0;
  while (offset < expected.size()) {
    const size_t want = std::min(sizeof chunk, expected.size() - offset);
    const ssize_t n = ::pread(fd, chunk, want, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0 || std::memcmp(chunk, expected.data() + offset, static_cast<size_t>(n)) != 0) {
      return false;
    }
    offset += static_cast<size_t>(n);
  }
  return true;
}

// Writes the pieces' bytes in [from, to) of the whole content at those offsets of fd, then `more`
// at offset `to`: ascending, in as few calls as the system takes (one, mostly), so that a process
// killed meanwhile has written a prefix of it.
bool WritePieces(int fd, const ContentPieces& pieces, size_t from, size_t to,
                 std::string_view more = {}) {
  std::vector<iovec> parts;
  size_t start = 0;  // offset of the current piece within the whole content
  for (std::string_view piece : pieces) {
    const size_t end = start + piece.size();
    const size_t first = std::max(from, start);
    const size_t last = std::min(to, end);
    if (first < last) {
      parts.push_back({const_cast<char*>(piece.data() + (first - start)), last - first});
    }
    start = end;
  }
  if (!more.empty()) {
    parts.push_back({const_cast<char*>(more.data()), more.size()});
  }
  auto part = parts.begin();
  off_t offset = static_cast<off_t>(from);
  while (part != parts.end()) {
    const int count = static_cast<int>(std::min<ptrdiff_t>(parts.end() - part, IOV_MAX));
    const ssize_t n = ::pwritev(fd, &*part, count, offset);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    offset += n;
    // Past what was written: whole parts skipped, a part written in part shortened.
    for (size_t left = static_cast<size_t>(n); left > 0 && part != parts.end();) {
      const size_t take = std::min(left, part->iov_len);
      part->iov_base = static_cast<char*>(part->iov_base) + take;
      part->iov_len -= take;
      left -= take;
      if (part->iov_len == 0) {
        ++part;
      }
    }
  }
  return true;
}

// The offset of the first byte in which two contents differ (the shorter length when one is a
// prefix of the other).
size_t FirstDifference(const ContentPieces& a, const ContentPieces& b) {
  size_t offset = 0;
  auto pa = a.begin();
  auto pb = b.begin();
  size_t ia = 0;  // position within *pa
  size_t ib = 0;
  for (;;) {
    while (pa != a.end() && ia == pa->size()) {
      ++pa;
      ia = 0;
    }
    while (pb != b.end() && ib == pb->size()) {
      ++pb;
      ib = 0;
    }
    if (pa == a.end() || pb == b.end()) {
      return offset;
    }
    const size_t n = std::min(pa->size() - ia, pb->size() - ib);
    const auto mismatch = std::mismatch(pa->begin() + static_cast<ptrdiff_t>(ia),
                                        pa->begin() + static_cast<ptrdiff_t>(ia + n),
                                        pb->begin() + static_cast<ptrdiff_t>(ib));
    const auto same =
        static_cast<size_t>(mismatch.first - (pa->begin() + static_cast<ptrdiff_t>(ia)));
    offset += same;
    if (same < n) {
      return offset;
    }
    ia += n;
    ib += n;
  }
}

// Gives `to` every extended attribute of `from` (SELinux label, ACLs, user attributes).
bool CopyExtendedAttributes(int from, int to) {
  ssize_t listSize = ::flistxattr(from, nullptr, 0);
  if (listSize < 0) {
    return errno == ENOTSUP;  // a file system without them: nothing to copy
  }
  if (listSize == 0) {
    return true;
  }
  std::string names(static_cast<size_t>(listSize), '\0');
  listSize = ::flistxattr(from, names.data(), names.size());
  if (listSize < 0) {
    return false;
  }
  names.resize(static_cast<size_t>(listSize));
  std::string value;
  for (size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    const ssize_t valueSize = ::fgetxattr(from, name, nullptr, 0);
    if (valueSize < 0) {
      return false;
    }
    value.resize(static_cast<size_t>(valueSize));
    const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
    if (got < 0 || ::fsetxattr(to, name, value.data(), static_cast<size_t>(got), 0) != 0) {
      return false;
    }
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files: "." + the file's name + this + six letters or digits. An earlier version of
// the program named them "." + name + ".new_" + six characters; those are ours too.
constexpr std::string_view kScratchInfix = ".hostgarde-";
constexpr std::string_view kEarlierScratchInfix = ".new_";
constexpr size_t kScratchSuffixLength = 6;
constexpr time_t kStaleAfterSeconds = 60;

bool IsOurScratchName(std::string_view entry, std::string_view name) {
  for (std::string_view infix : {kScratchInfix, kEarlierScratchInfix}) {
    const size_t prefix = 1 + name.size() + infix.size();
    if (entry.size() == prefix + kScratchSuffixLength && entry.front() == '.' &&
        entry.substr(1, name.size()) == name &&
        entry.substr(1 + name.size(), infix.size()) == infix) {
      return true;
    }
  }
  return false;
}

void RemoveStaleScratchFiles(int dirFd, const std::string& name) {
  const int listFd = ::dup(dirFd);
  if (listFd < 0) {
    return;
  }
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listFd), &::closedir);
  if (!dir) {
    ::close(listFd);
    return;
  }
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!IsOurScratchName(entry->d_name, name)) {
      continue;
    }
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && now - st.st_mtim.tv_sec > kStaleAfterSeconds) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
  }
}

// Creates a new file exclusively under an unpredictable name in the folder; "" when it cannot.
std::string CreateScratchFile(int dirFd, const std::string& name, Fd& out) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kScratchSuffixLength];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      return "";
    }
    std::string scratch = "." + name + std::string(kScratchInfix);
    for (unsigned char r : random) {
      scratch += kAlphabet[r % (sizeof kAlphabet - 1)];
    }
    out.Reset(
        ::openat(dirFd, scratch.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (out.Valid()) {
      return scratch;
    }
    if (errno != EEXIST) {
      return "";
    }
  }
  return "";
}

// Removes the temporary file when it was not put in place.
class ScratchGuard {
 public:
  ScratchGuard(int dirFd, std::string name) : dirFd_(dirFd), name_(std::move(name)) {}
  ~ScratchGuard() {
    if (!name_.empty()) {
      ::unlinkat(dirFd_, name_.c_str(), 0);
    }
  }
  ScratchGuard(const ScratchGuard&) = delete;
  ScratchGuard& operator=(const ScratchGuard&) = delete;
  void Release() { name_.clear(); }

 private:
  int dirFd_;
  std::string name_;
};

// Gives the owner write permission for as long as it lives, when the owner needs it to open the
// file for writing (root does not).
class WriteBitGuard {
 public:
  WriteBitGuard(int fd, const struct stat& st) : fd_(fd), mode_(st.st_mode & 07777) {
    if (st.st_uid == ::geteuid() && (mode_ & S_IWUSR) == 0 &&
        ::fchmod(fd_, static_cast<mode_t>(mode_ | S_IWUSR)) == 0) {
      changed_ = true;
    }
  }
  ~WriteBitGuard() {
    if (changed_) {
      ::fchmod(fd_, static_cast<mode_t>(mode_));
    }
  }
  WriteBitGuard(const WriteBitGuard&) = delete;
  WriteBitGuard& operator=(const WriteBitGuard&) = delete;

 private:
  int fd_;
  mode_t mode_;
  bool changed_ = false;
};

// Waits, for no longer than limitMs, until no other program holds the file open for writing: it
// may be a program that opened the file before it was replaced and writes to the old one yet. A
// read lease is granted only on a file that nobody has open for writing. Where leases are not to
// be had (a file system without them), nothing is waited for.
void WaitForOtherWriters(int fd, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
    if (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline) {
      return;
    }
    ::usleep(200);
  }
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
}

// How long a rewrite waits for a program that still has the old file open for writing.
constexpr int kOldFileWaitMs = 100;

enum class InPlaceOutcome { Done, Changed, WriteFailed, ReplaceFailed };

// Rewrites the file where it is. The file must still hold `old`.
InPlaceOutcome RewriteInPlace(int dirFd, const std::string& name, int readFd,
                              const struct stat& readStat, std::string_view old,
                              const ContentPieces& pieces) {
  Fd out(::openat(dirFd, name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  std::unique_ptr<WriteBitGuard> writeBit;
  if (!out.Valid() && errno == EACCES) {
    writeBit = std::make_unique<WriteBitGuard>(readFd, readStat);
    out.Reset(::openat(dirFd, name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  }
  if (!out.Valid()) {
    return InPlaceOutcome::ReplaceFailed;
  }
  struct stat now {};
  if (::fstat(out.Get(), &now) != 0 || now.st_dev != readStat.st_dev ||
      now.st_ino != readStat.st_ino || !HoldsExactly(out.Get(), old)) {
    return InPlaceOutcome::Changed;
  }

  const size_t newSize = TotalSize(pieces);
  const size_t from = FirstDifference({old}, pieces);
  // Blocks for the whole new length first, without changing the file's size: a full disk fails
  // here, before a byte changes. (posix_fallocate would lengthen the file with zero bytes that a
  // reader or a crash could meet.) A file system that cannot reserve is written without.
  if (newSize > from &&
      ::fallocate(out.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return InPlaceOutcome::WriteFailed;
  }
  if (newSize >= old.size()) {
    if (!WritePieces(out.Get(), pieces, from, newSize) || ::fsync(out.Get()) != 0) {
      return InPlaceOutcome::ReplaceFailed;
    }
    return InPlaceOutcome::Done;
  }

  // Shorter: the old bytes past the new end would stay until the file is cut, and a crash in
  // between would leave them behind as lines of their own. So the new last line is first
  // stretched with blanks to the old length (its line end, if it has one, last), written with
  // the new bytes in one go, and cut back after the flush.
  const auto last = std::find_if(pieces.rbegin(), pieces.rend(),
                                 [](std::string_view piece) { return !piece.empty(); });
  const bool endsWithLineEnd = last != pieces.rend() && last->back() == '\n';
  const size_t body = endsWithLineEnd ? newSize - 1 : newSize;
  std::string stretch(old.size() - body, ' ');
  if (endsWithLineEnd) {
    stretch.back() = '\n';
  }
  if (!WritePieces(out.Get(), pieces, from, body, stretch) || ::fsync(out.Get()) != 0 ||
      ::ftruncate(out.Get(), static_cast<off_t>(newSize)) != 0 ||
      (endsWithLineEnd && !WriteAllAt(out.Get(), "\n", 1, static_cast<off_t>(body))) ||
      ::fsync(out.Get()) != 0) {
    return InPlaceOutcome::ReplaceFailed;
  }
  return InPlaceOutcome::Done;
}

}  // namespace

void SetRewriteObserverForTests(std::function<void(RewriteStage)> observer) {
  Observer() = std::move(observer);
}

RewriteResult RewriteFile(const std::string& path, const ContentBuilder& build,
                          RewriteReport* report, const BeforeReplace& beforeReplace) {
  RewriteReport scratchReport;
  RewriteReport& done = report != nullptr ? *report : scratchReport;
  done = RewriteReport{};

  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) {
    return errno == ENOENT || errno == ENOTDIR ? RewriteResult::NotFound
                                               : RewriteResult::ReadFailed;
  }
  const std::string target(real.get());
  const std::string name = NameOf(target);
  const Fd dir(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) {
    return RewriteResult::ReadFailed;
  }
  RemoveStaleScratchFiles(dir.Get(), name);

  // One rewrite at a time in this process. The buffer the file is read into is kept from one
  // rewrite to the next: a large hosts file then costs its bytes, not fresh memory every time.
  static std::mutex oneAtATime;
  static Buffer readBuffer;
  const std::lock_guard<std::mutex> lock(oneAtATime);
  Buffer& live = readBuffer;  // the file as it was read

  // Another program's whole version of the file, which it wrote into the old file after that had
  // been replaced: the next round starts from it.
  bool carrying = false;
  std::string carried;
  Buffer current;  // the old file after the rename, when it changed
  ContentPieces pieces;

  int attempt = 0;
  while (attempt < kRewriteAttempts) {
    done.attempts = ++attempt;
    struct stat st {};
    if (::fstatat(dir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      return errno == ENOENT ? RewriteResult::NotFound : RewriteResult::ReadFailed;
    }
    if (S_ISDIR(st.st_mode)) {
      return RewriteResult::ReadFailed;
    }
    if (!S_ISREG(st.st_mode)) {
      return RewriteResult::ReplaceFailed;  // a device, a pipe: nothing this can replace
    }
    // Non-blocking, in case a pipe took the file's place since it was looked at.
    const Fd in(::openat(dir.Get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!in.Valid() || ::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !live.ReadAll(in.Get(), static_cast<size_t>(st.st_size))) {
      return RewriteResult::ReadFailed;
    }
    const std::string_view source = carrying ? std::string_view(carried) : live.View();
    Notify(RewriteStage::Read);

    pieces.clear();
    build(source, pieces);

    Fd out;
    const std::string scratch = CreateScratchFile(dir.Get(), name, out);
    if (scratch.empty()) {
      return RewriteResult::ReplaceFailed;
    }
    ScratchGuard scratchGuard(dir.Get(), scratch);
    if (!WritePieces(out.Get(), pieces, 0, TotalSize(pieces))) {
      return RewriteResult::WriteFailed;
    }
    // Owner and group first: changing them may clear set-id bits, which the mode then restores.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(out.Get(), st.st_uid, st.st_gid) != 0) {
      return RewriteResult::ReplaceFailed;
    }
    if (::fchmod(out.Get(), st.st_mode & 07777) != 0 ||
        !CopyExtendedAttributes(in.Get(), out.Get())) {
      return RewriteResult::ReplaceFailed;
    }
    if (::fsync(out.Get()) != 0) {
      return RewriteResult::WriteFailed;
    }
    // Before the check, so that whatever changes the file meanwhile is seen by it.
    if (beforeReplace && !beforeReplace(source)) {
      return RewriteResult::Refused;
    }
    Notify(RewriteStage::BeforeCheck);

    // Is the file still the one that was read, or that file with lines appended? The bytes first,
    // then the inode: a program that replaces the file with its own version shows in the inode.
    // Appended lines are carried over after the rename; any other change means starting over.
    struct stat now {};
    if (!StartsWith(in.Get(), live.View()) ||
        ::fstatat(dir.Get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != st.st_dev || now.st_ino != st.st_ino ||
        (now.st_mode & 07777) != (st.st_mode & 07777) || now.st_uid != st.st_uid ||
        now.st_gid != st.st_gid) {
      continue;  // scratchGuard removes this attempt's file
    }

    if (::renameat(dir.Get(), scratch.c_str(), dir.Get(), name.c_str()) != 0) {
      if (errno != EBUSY && errno != EXDEV) {
        return RewriteResult::ReplaceFailed;
      }
      out.Reset();
      // scratchGuard removes the temporary file; the file is rewritten where it is.
      switch (RewriteInPlace(dir.Get(), name, in.Get(), st, live.View(), pieces)) {
        case InPlaceOutcome::Done:
          done.method = RewriteMethod::InPlace;
          return RewriteResult::Done;
        case InPlaceOutcome::Changed:
          continue;
        case InPlaceOutcome::WriteFailed:
          return RewriteResult::WriteFailed;
        case InPlaceOutcome::ReplaceFailed:
          return RewriteResult::ReplaceFailed;
      }
    }
    scratchGuard.Release();
    ::fsync(dir.Get());
    Notify(RewriteStage::Replaced);
    WaitForOtherWriters(in.Get(), kOldFileWaitMs);

    // Lines appended to the old file since it was read, before the rename or after it by a
    // program that had opened it before (waited for above), are appended to the new file too: they
    // stand after the section, as lines of their own, until the next rewrite puts them before it.
    // (The old file's change time moved with the rename itself; a write moves its size or
    // modification time.)
    struct stat after {};
    if (::fstat(in.Get(), &after) == 0 && after.st_size == st.st_size &&
        after.st_mtim == st.st_mtim) {
      return RewriteResult::Done;
    }
    const std::string_view old = live.View();
    if (!current.ReadAll(in.Get(), static_cast<size_t>(after.st_size)) || current.View() == old) {
      return RewriteResult::Done;
    }
    if (current.View().substr(0, old.size()) != old) {
      // Rewritten in place by another program: its version is the one to start from.
      carrying = true;
      carried.assign(current.View());
      continue;
    }
    const Fd append(
        ::openat(dir.Get(), name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW));
    const std::string_view tail = current.View().substr(old.size());
    if (!append.Valid() ||
        ::write(append.Get(), tail.data(), tail.size()) != static_cast<ssize_t>(tail.size())) {
      return RewriteResult::WriteFailed;
    }
    return RewriteResult::Done;
  }
  return RewriteResult::KeptChanging;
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
