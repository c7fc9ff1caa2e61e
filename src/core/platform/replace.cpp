#include "core/platform/replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "core/platform/fd.h"

namespace platform {

namespace {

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

// A byte buffer for a whole file, taken from the system and not cleared before it is read into.
// A large one is asked to lie in huge pages (transparent huge pages, where the system has them):
// megabytes then cost a few page faults and TLB entries, where pages of 4 KiB cost a fault each
// and a TLB miss every 4 KiB of every pass over the bytes (the read, the search for the markers,
// the write).
class Buffer {
 public:
  Buffer() = default;
  ~Buffer() { Unmap(); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  std::string_view View() const { return {data_, size_}; }

  // Reads fd from offset 0 to its end.
  bool ReadAll(int fd, size_t sizeHint) {
    size_ = 0;
    if (!Reserve(sizeHint + 1)) {  // one more, so that the end shows without growing
      return false;
    }
    for (;;) {
      if (size_ == capacity_ && !Reserve(capacity_ * 2)) {
        return false;
      }
      const ssize_t n = ::pread(fd, data_ + size_, capacity_ - size_, static_cast<off_t>(size_));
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
  static constexpr size_t kPage = 4096;
  static constexpr size_t kHugePage = size_t{2} << 20;

  static size_t RoundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

  bool Reserve(size_t capacity) {
    if (capacity <= capacity_) {
      return true;
    }
    // From half a huge page on, whole huge pages at a huge page's boundary: more is mapped, and
    // what lies outside the boundaries is given back.
    const bool huge = capacity >= kHugePage / 2;
    const size_t wanted = RoundUp(capacity, huge ? kHugePage : kPage);
    const size_t mapped = huge ? wanted + kHugePage : wanted;
    void* map = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
      return false;
    }
    char* start = static_cast<char*>(map);
    if (huge) {
      char* aligned = start + (RoundUp(reinterpret_cast<uintptr_t>(start), kHugePage) -
                               reinterpret_cast<uintptr_t>(start));
      if (aligned > start) {
        ::munmap(start, static_cast<size_t>(aligned - start));
      }
      const size_t after = static_cast<size_t>(start + mapped - (aligned + wanted));
      if (after > 0) {
        ::munmap(aligned + wanted, after);
      }
      start = aligned;
      ::madvise(start, wanted, MADV_HUGEPAGE);  // a system without them gives small pages
    }
    if (size_ > 0) {
      std::memcpy(start, data_, size_);
    }
    Unmap();
    data_ = start;
    capacity_ = wanted;
    return true;
  }

  void Unmap() {
    if (data_ != nullptr) {
      ::munmap(data_, capacity_);
    }
    data_ = nullptr;
    capacity_ = 0;
  }

  char* data_ = nullptr;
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

// Removes the entries of the folder whose names `ours` accepts and that are regular files older
// than a minute, whoever owns them: a run of the program as another user (the helper, root) left
// them, and the names are the program's own.
template <typename Predicate>
void RemoveStaleFiles(int dirFd, Predicate ours) {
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
    if (!ours(std::string_view(entry->d_name))) {
      continue;
    }
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtim.tv_sec > kStaleAfterSeconds) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
  }
}

void RemoveStaleScratchFiles(int dirFd, const std::string& name) {
  RemoveStaleFiles(dirFd,
                   [&name](std::string_view entry) { return IsOurScratchName(entry, name); });
}

// Intent records in progress: the record's name (the file's name, ".intent-" and sixteen hex
// digits), ".new." and anything.
constexpr std::string_view kIntentInfix = ".intent-";

bool IsIntentInProgressName(std::string_view entry, std::string_view name) {
  return entry.substr(0, name.size()) == name &&
         entry.substr(name.size(), kIntentInfix.size()) == kIntentInfix &&
         entry.find(".new.", name.size()) != std::string_view::npos;
}

// Creates a new file exclusively under an unpredictable name in the folder; "" when it cannot.
std::string CreateScratchFile(int dirFd, const std::string& name, UniqueFd& out) {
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
  ~ScratchGuard() { Remove(); }
  ScratchGuard(const ScratchGuard&) = delete;
  ScratchGuard& operator=(const ScratchGuard&) = delete;
  void Release() { name_.clear(); }
  void Remove() {
    if (!name_.empty()) {
      ::unlinkat(dirFd_, name_.c_str(), 0);
    }
    name_.clear();
  }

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
  // Gives the mode back through another descriptor of the same file.
  void MoveTo(int fd) { fd_ = fd; }

 private:
  int fd_;
  mode_t mode_;
  bool changed_ = false;
};

// Waits, for no longer than limitMs, until no other program holds the file open for writing: it
// may be a program that opened the file before it was replaced and writes to the old one yet. A
// read lease is granted only on a file that nobody has open for writing. Where leases are not to
// be had (a file system without them), nothing is waited for. True when the lease was granted:
// then no program had the file open for writing.
bool WaitForOtherWriters(int fd, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // A program that opens the file for writing while the lease is held breaks it, and the kernel
  // tells the holder with a signal: SIGIO by default, which would end this process. SIGURG is
  // ignored unless handled; the lease is given back at once anyway.
  if (::fcntl(fd, F_SETSIG, SIGURG) != 0) {
    return false;
  }
  while (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) {
    if (errno != EAGAIN || std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    ::usleep(200);
  }
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
  return true;
}

// True when the open file is a mount point of its own (a file bind-mounted over its name, as in
// containers), which cannot be renamed over. False when the system does not tell (the rename
// then does).
bool IsMountPoint(int fd, int dirFd) {
  struct statx file {};
  struct statx dir {};
  return ::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &file) == 0 &&
         ::statx(dirFd, "", AT_EMPTY_PATH, STATX_MNT_ID, &dir) == 0 &&
         (file.stx_mask & dir.stx_mask & STATX_MNT_ID) != 0 && file.stx_mnt_id != dir.stx_mnt_id;
}

// How long a rewrite waits for a program that still has the old file open for writing.
constexpr int kOldFileWaitMs = 100;

// A read lease on the file for as long as it lives, where one is had. It is granted only while no
// program has the file open for writing, and makes a program that then opens the file for writing
// (or cuts it) wait until it is given back: no write is under way while the file is read under
// it. (The break is told with SIGURG, as above; the lease is given back within milliseconds.)
class ReadLease {
 public:
  explicit ReadLease(int fd)
      : fd_(fd),
        held_(::fcntl(fd_, F_SETSIG, SIGURG) == 0 && ::fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) {}
  ~ReadLease() {
    if (held_) {
      ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    }
  }
  ReadLease(const ReadLease&) = delete;
  ReadLease& operator=(const ReadLease&) = delete;

  // True when it was granted and no program has asked to write the file since.
  bool Unbroken() const { return held_ && ::fcntl(fd_, F_GETLEASE) == F_RDLCK; }

 private:
  int fd_;
  bool held_;
};

bool operator<(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The clock that the file systems take the files' times from, at its last tick.
timespec CoarseNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

// True when a file whose status was st at its read, and is now at its status now, kept its bytes:
// its times and size stayed, and its read was "settled" (see RewriteFile). The file system moves a
// file's change and modification times to the clock's current tick with every write; one whose
// times lay before the tick in which it was read therefore shows every later write in them, as a
// write within that same tick would not. withChangeTime false leaves the change time out (a link
// made to the file moves it).
bool KeptItsBytes(bool settled, const struct stat& st, const struct stat& now,
                  bool withChangeTime = true) {
  return settled && now.st_dev == st.st_dev && now.st_ino == st.st_ino &&
         now.st_size == st.st_size && now.st_mtim == st.st_mtim &&
         (!withChangeTime || now.st_ctim == st.st_ctim);
}

// True when the pieces make exactly the bytes of text. A piece that lies at its own place in text
// (a run that stays where it was) is not compared byte by byte.
bool SameContent(const ContentPieces& pieces, std::string_view text) {
  if (TotalSize(pieces) != text.size()) {
    return false;
  }
  size_t at = 0;
  for (std::string_view piece : pieces) {
    if (piece.data() != text.data() + at && piece != text.substr(at, piece.size())) {
      return false;
    }
    at += piece.size();
  }
  return true;
}

// Pieces of at least this many bytes that are runs of the file as read are copied file to file.
constexpr size_t kCopyAtLeast = 64 * 1024;

// Copies size bytes of from at fromOffset into out at outOffset within the kernel (file systems
// that share blocks between files share them). False when the system cannot (another kind of
// file system, an old kernel) or the file ended early: nothing is then known to be written.
bool CopyWithinKernel(int from, off_t fromOffset, int out, off_t outOffset, size_t size) {
  loff_t in = fromOffset;
  loff_t to = outOffset;
  while (size > 0) {
    const ssize_t n = ::copy_file_range(from, &in, out, &to, size, 0);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Writes the new content into the new file out. The runs of the file as read (read, the bytes of
// the file from) that are large are copied from the file itself, file to file, when fromUnchanged
// tells that the file still holds them and any later change of it will show (a change and its
// undoing in between would go unseen by a check of its bytes); everything else is written from
// memory, in as few calls as the system takes.
bool WriteNewFile(int out, const ContentPieces& pieces, std::string_view read, int from,
                  bool fromUnchanged) {
  size_t pending = 0;  // where the bytes not written yet begin
  size_t at = 0;
  for (std::string_view piece : pieces) {
    const bool ofRead = piece.data() >= read.data() && piece.data() < read.data() + read.size();
    if (fromUnchanged && ofRead && piece.size() >= kCopyAtLeast) {
      if (!WritePieces(out, pieces, pending, at)) {
        return false;
      }
      if (CopyWithinKernel(from, piece.data() - read.data(), out, static_cast<off_t>(at),
                           piece.size())) {
        pending = at + piece.size();
      } else {
        fromUnchanged = false;  // this piece and all after it are written from memory
      }
    }
    at += piece.size();
  }
  return WritePieces(out, pieces, pending, at);
}

// A hash of bytes, eight at a time: it recognises a file's unchanged part and finds a damaged
// intent record. (It guards against accidents, not against someone who could write the folder.)
uint64_t HashBytes(std::string_view bytes) {
  uint64_t hash = 0x6a09e667f3bcc908ULL ^ bytes.size();
  const auto mix = [&hash](uint64_t word) {
    hash ^= word;
    hash *= 0x9e3779b97f4a7c15ULL;
    hash ^= hash >> 29;
  };
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    mix(word);
  }
  uint64_t last = 0;
  if (at < bytes.size()) {
    std::memcpy(&last, bytes.data() + at, bytes.size() - at);
  }
  mix(last ^ 0xff00000000000000ULL);
  mix(hash >> 17);
  return hash;
}

// What an in-place rewrite is about to do, kept durably in the intent folder before its first
// byte is written and removed once the file is whole again. The file's bytes before `from` stay;
// from there on it holds `before` and is to hold `after`. A rewrite killed on the way leaves the
// file with a first part of `after` followed by the rest of `before`, or `after` whole but not yet
// cut to its length; bytes past `before` are another program's, appended meanwhile.
struct Intent {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t from = 0;
  uint64_t prefixHash = 0;  // of the bytes before `from`
  std::string path;         // the file, its real path
  std::string before;
  std::string after;
};

constexpr std::string_view kIntentMagic = "HGINTNT1";
constexpr size_t kIntentFields = 7;
constexpr size_t kIntentHeader = 8 + kIntentFields * 8;

void PutWord(std::string& out, uint64_t word) {
  char bytes[8];
  std::memcpy(bytes, &word, 8);
  out.append(bytes, 8);
}

uint64_t GetWord(std::string_view in, size_t at) {
  uint64_t word = 0;
  std::memcpy(&word, in.data() + at, 8);
  return word;
}

// The record: the magic, seven numbers, the path, before, after, then a hash of all that.
std::string EncodeIntent(const Intent& intent) {
  std::string out(kIntentMagic);
  out.reserve(kIntentHeader + intent.path.size() + intent.before.size() + intent.after.size() + 8);
  for (uint64_t word :
       {intent.device, intent.inode, intent.from, intent.prefixHash, uint64_t{intent.path.size()},
        uint64_t{intent.before.size()}, uint64_t{intent.after.size()}}) {
    PutWord(out, word);
  }
  out += intent.path;
  out += intent.before;
  out += intent.after;
  PutWord(out, HashBytes(out));
  return out;
}

// False for anything that is not a whole record as EncodeIntent made it.
bool DecodeIntent(std::string_view in, Intent& intent) {
  if (in.size() < kIntentHeader + 8 || in.substr(0, kIntentMagic.size()) != kIntentMagic ||
      GetWord(in, in.size() - 8) != HashBytes(in.substr(0, in.size() - 8))) {
    return false;
  }
  const uint64_t pathSize = GetWord(in, 8 + 4 * 8);
  const uint64_t beforeSize = GetWord(in, 8 + 5 * 8);
  const uint64_t afterSize = GetWord(in, 8 + 6 * 8);
  const uint64_t body = in.size() - kIntentHeader - 8;
  if (pathSize > body || beforeSize > body - pathSize ||
      afterSize != body - pathSize - beforeSize) {
    return false;
  }
  intent.device = GetWord(in, 8);
  intent.inode = GetWord(in, 8 + 8);
  intent.from = GetWord(in, 8 + 2 * 8);
  intent.prefixHash = GetWord(in, 8 + 3 * 8);
  in.remove_prefix(kIntentHeader);
  intent.path.assign(in.substr(0, pathSize));
  intent.before.assign(in.substr(pathSize, beforeSize));
  intent.after.assign(in.substr(pathSize + beforeSize, afterSize));
  return true;
}

// The record's name in the intent folder: the file's name and a hash of its real path, so that
// files of the same name elsewhere keep records of their own.
std::string IntentName(const std::string& name, const std::string& target) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint64_t hash = HashBytes(target), i = 0; i < 16; ++i, hash >>= 4) {
    hex += kHex[hash & 15];
  }
  return name + std::string(kIntentInfix) + hex;
}

// Opens the intent folder: a real folder (not a link) of this user's that no one else may write,
// as a record there decides what is written into the file. -1 when it is missing or not such.
int OpenIntentFolder(const std::string& folder) {
  if (folder.empty()) {
    return -1;
  }
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!dir.Valid() || ::fstat(dir.Get(), &st) != 0 || st.st_uid != ::geteuid() ||
      (st.st_mode & 022) != 0) {
    return -1;
  }
  const int fd = dir.Get();
  dir.Release();
  return fd;
}

bool ReadWhole(int fd, std::string& out) {
  out.clear();
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (n == 0) {
      return true;
    }
    out.append(chunk, static_cast<size_t>(n));
  }
}

// Writes the record under its name: a new file, flushed, renamed, then the folder flushed. A
// process killed meanwhile leaves no record, or a new file that the sweep removes later.
bool WriteIntent(int folder, const std::string& recordName, const std::string& bytes) {
  static std::atomic<unsigned> counter{0};
  const std::string scratch = recordName + ".new." + std::to_string(::getpid()) + "." +
                              std::to_string(counter.fetch_add(1));
  UniqueFd out(::openat(folder, scratch.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.Valid()) {
    return false;
  }
  if (!WriteAllAt(out.Get(), bytes.data(), bytes.size(), 0) || ::fsync(out.Get()) != 0 ||
      ::renameat(folder, scratch.c_str(), folder, recordName.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder, scratch.c_str(), 0);
    errno = error;
    return false;
  }
  ::fsync(folder);
  return true;
}

void RemoveIntent(int folder, const std::string& recordName) {
  if (::unlinkat(folder, recordName.c_str(), 0) == 0) {
    ::fsync(folder);
  }
}

size_t CommonPrefix(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  return static_cast<size_t>(
      std::mismatch(a.begin(), a.begin() + static_cast<ptrdiff_t>(n), b.begin()).first - a.begin());
}

// What a file whose bytes from the record's offset on are `now` is to hold from there, when it is
// one that the recorded rewrite can have left (and anything appended after it); false for any
// other file, which is not touched.
bool CompletedFrom(const Intent& intent, std::string_view now, std::string& whole) {
  const std::string_view before = intent.before;
  const std::string_view after = intent.after;
  const size_t same = CommonPrefix(now, after);
  if (same == 0 && !after.empty()) {
    // Nothing written yet (the first byte written differs from the old one): as it was.
    if (now.substr(0, before.size()) != before) {
      return false;
    }
    whole.assign(now);
    return true;
  }
  if (same == after.size()) {
    // Written whole; when shorter than before, maybe not cut yet.
    if (after.size() < before.size() && now.size() >= before.size() &&
        now.substr(after.size(), before.size() - after.size()) == before.substr(after.size())) {
      whole.assign(after);
      whole.append(now.substr(before.size()));
    } else {
      whole.assign(now);
    }
    return true;
  }
  if (same < before.size()) {
    // Cut within the old bytes: the rest of them must follow.
    if (now.size() < before.size() ||
        now.substr(same, before.size() - same) != before.substr(same)) {
      return false;
    }
    whole.assign(after);
    whole.append(now.substr(before.size()));
    return true;
  }
  // Cut past the old length: only a first part of the new bytes, nothing after it.
  if (same != now.size()) {
    return false;
  }
  whole.assign(after);
  return true;
}

// Gives fd the bytes `tail` from offset `from` on and cuts it there, flushed.
bool WriteTail(int fd, size_t from, std::string_view tail, size_t sizeNow) {
  return WriteAllAt(fd, tail.data(), tail.size(), static_cast<off_t>(from)) && ::fsync(fd) == 0 &&
         (from + tail.size() >= sizeNow ||
          (::ftruncate(fd, static_cast<off_t>(from + tail.size())) == 0 && ::fsync(fd) == 0));
}

// Opens the file for writing. An owner without write permission (a read-only file of this user's)
// gets it for as long as `writeBit` lives.
int OpenForWriting(int dirFd, const std::string& name, int readFd, const struct stat& st,
                   std::unique_ptr<WriteBitGuard>& writeBit) {
  int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == EACCES && readFd >= 0) {
    writeBit = std::make_unique<WriteBitGuard>(readFd, st);
    fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  }
  return fd;
}

// Before anything else: a record that an interrupted in-place rewrite of this file left is
// finished, so that the file is whole again. A record that is damaged (torn, not ours) is never
// applied, and one whose file is no longer one that the rewrite can have left (another program
// changed it since) is refused; both are removed and the file stays as it is. False when a record
// could not be read or its work not finished: then nothing else may be written, or the half-done
// file would be taken for the one to start from.
bool FinishInterruptedRewrite(int dirFd, const std::string& name, const std::string& target,
                              int folder) {
  const std::string recordName = IntentName(name, target);
  std::string bytes;
  {
    const UniqueFd record(::openat(folder, recordName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!record.Valid()) {
      return errno == ENOENT;
    }
    if (::fstat(record.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !ReadWhole(record.Get(), bytes)) {
      return false;
    }
  }
  Intent intent;
  if (!DecodeIntent(bytes, intent)) {
    RemoveIntent(folder, recordName);
    return true;
  }
  if (intent.path != target) {
    return true;  // another file's
  }
  struct stat st {};
  const UniqueFd in(::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!in.Valid() || ::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return true;  // the rewrite itself reports what is wrong with the file
  }
  std::string now;
  std::string whole;
  if (st.st_dev == intent.device && st.st_ino == intent.inode && !ReadWhole(in.Get(), now)) {
    return false;
  }
  if (st.st_dev != intent.device || st.st_ino != intent.inode || now.size() < intent.from ||
      HashBytes(std::string_view(now).substr(0, intent.from)) != intent.prefixHash ||
      !CompletedFrom(intent, std::string_view(now).substr(intent.from), whole)) {
    RemoveIntent(folder, recordName);
    return true;
  }
  if (std::string_view(now).substr(intent.from) != whole) {
    std::unique_ptr<WriteBitGuard> writeBit;
    const UniqueFd out(OpenForWriting(dirFd, name, in.Get(), st, writeBit));
    if (!out.Valid() || !WriteTail(out.Get(), intent.from, whole, now.size())) {
      return false;  // the record stays for the next run
    }
  }
  RemoveIntent(folder, recordName);
  return true;
}

// While it lives, no other program can open the file, when it could be had: a write lease, granted
// only while no one else has the file open, makes every open of another program wait until it is
// given back. A program that has the file open for a moment (to append a line) is waited for, up
// to limitMs; one that keeps it open means going without. (The lease's break is told with
// SIGURG, which is ignored unless handled: the rewrite gives it back within milliseconds anyway.)
class ExclusiveLease {
 public:
  ExclusiveLease(int fd, int limitMs) : fd_(fd) {
    if (::fcntl(fd_, F_SETSIG, SIGURG) != 0) {
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!(held_ = ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0) && errno == EAGAIN &&
           std::chrono::steady_clock::now() < deadline) {
      ::usleep(100);
    }
  }
  ~ExclusiveLease() {
    if (held_) {
      ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    }
  }
  ExclusiveLease(const ExclusiveLease&) = delete;
  ExclusiveLease& operator=(const ExclusiveLease&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// Bytes appended to fd past `size` (its length when last looked at), read into `out`; `size`
// moves on to its length now. False when it could not be read or it got shorter.
bool ReadAppended(int fd, size_t& size, std::string& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < size) {
    return false;
  }
  const size_t grown = static_cast<size_t>(st.st_size) - size;
  const size_t start = out.size();
  out.resize(start + grown);
  for (size_t got = 0; got < grown;) {
    const ssize_t n =
        ::pread(fd, out.data() + start + got, grown - got, static_cast<off_t>(size + got));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    got += static_cast<size_t>(n);
  }
  size = static_cast<size_t>(st.st_size);
  return true;
}

// How long an in-place rewrite waits for other programs to close the file.
constexpr int kLeaseWaitMs = 50;

enum class InPlaceOutcome { Done, Changed, WriteFailed, ReplaceFailed };

// Rewrites the file where it is. The file must still hold `old`, or `old` with lines appended by
// another program, which stay after the new content. The read descriptor is closed on the way, so
// that the file can be leased.
InPlaceOutcome RewriteInPlace(int dirFd, const std::string& name, const std::string& target,
                              UniqueFd& in, const struct stat& readStat, std::string_view old,
                              const ContentPieces& pieces, int folder) {
  UniqueFd out;
  std::unique_ptr<WriteBitGuard> writeBit;  // gives the mode back through out, before it closes
  out.Reset(OpenForWriting(dirFd, name, in.Get(), readStat, writeBit));
  if (!out.Valid()) {
    return InPlaceOutcome::ReplaceFailed;
  }
  if (writeBit) {
    writeBit->MoveTo(out.Get());
  }
  in.Reset();
  struct stat now {};
  Buffer current;
  if (::fstat(out.Get(), &now) != 0 || now.st_dev != readStat.st_dev ||
      now.st_ino != readStat.st_ino ||
      !current.ReadAll(out.Get(), static_cast<size_t>(now.st_size)) ||
      current.View().substr(0, old.size()) != old) {
    return InPlaceOutcome::Changed;
  }
  // Lines appended since the file was read stay after the new content.
  const std::string_view file = current.View();
  ContentPieces wanted = pieces;
  wanted.push_back(file.substr(old.size()));
  const size_t from = FirstDifference({file}, wanted);
  std::string after;
  after.reserve(TotalSize(wanted) - from);
  size_t start = 0;
  for (std::string_view piece : wanted) {
    if (start + piece.size() > from) {
      after.append(piece.substr(from > start ? from - start : 0));
    }
    start += piece.size();
  }
  if (after.empty() && from == file.size()) {
    return InPlaceOutcome::Done;  // nothing differs
  }
  // Blocks for the whole new length first, without changing the file's size: a full disk fails
  // here, before a byte changes. (posix_fallocate would lengthen the file with zero bytes that a
  // reader or a crash could meet.) A file system that cannot reserve is written without.
  const size_t newSize = from + after.size();
  if (newSize > from &&
      ::fallocate(out.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return InPlaceOutcome::WriteFailed;
  }

  // The intent first, durably: a rewrite killed from here on is finished by the next one.
  const std::string recordName = folder >= 0 ? IntentName(name, target) : std::string();
  if (folder >= 0) {
    Intent intent;
    intent.device = now.st_dev;
    intent.inode = now.st_ino;
    intent.from = from;
    intent.prefixHash = HashBytes(file.substr(0, from));
    intent.path = target;
    intent.before.assign(file.substr(from));
    intent.after = after;
    if (!WriteIntent(folder, recordName, EncodeIntent(intent))) {
      return errno == ENOSPC || errno == EDQUOT ? InPlaceOutcome::WriteFailed
                                                : InPlaceOutcome::ReplaceFailed;
    }
    Notify(RewriteStage::IntentKept);
  }
  const auto removeIntent = [&] {
    if (folder >= 0) {
      RemoveIntent(folder, recordName);
    }
  };

  // From here to the cut no other program opens the file, where the lease is had; lines
  // appended until it was granted are carried after the new content.
  const ExclusiveLease lease(out.Get(), kLeaseWaitMs);
  size_t size = file.size();
  if (!ReadAppended(out.Get(), size, after)) {
    removeIntent();
    return InPlaceOutcome::Changed;
  }
  if (!WriteAllAt(out.Get(), after.data(), after.size(), static_cast<off_t>(from)) ||
      ::fsync(out.Get()) != 0) {
    return InPlaceOutcome::ReplaceFailed;  // the record stays: the next run finishes the work
  }
  size_t end = from + after.size();
  if (end < size) {
    // Shorter: lines that another program appended meanwhile (without the lease) are moved to
    // the new end before the file is cut there.
    std::string more;
    if (!ReadAppended(out.Get(), size, more)) {
      return InPlaceOutcome::ReplaceFailed;
    }
    while (!more.empty()) {
      if (!WriteAllAt(out.Get(), more.data(), more.size(), static_cast<off_t>(end))) {
        return InPlaceOutcome::ReplaceFailed;
      }
      end += more.size();
      more.clear();
      if (!ReadAppended(out.Get(), size, more)) {
        return InPlaceOutcome::ReplaceFailed;
      }
    }
    if (::ftruncate(out.Get(), static_cast<off_t>(end)) != 0 || ::fsync(out.Get()) != 0) {
      return InPlaceOutcome::ReplaceFailed;
    }
  }
  removeIntent();
  return InPlaceOutcome::Done;
}

}  // namespace

void SetRewriteObserverForTests(std::function<void(RewriteStage)> observer) {
  Observer() = std::move(observer);
}

RewriteResult RewriteFile(const std::string& path, const ContentBuilder& build,
                          RewriteReport* report, const BeforeReplace& beforeReplace,
                          const std::string& intentFolder, const AfterReplace& afterReplace) {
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
  const UniqueFd dir(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) {
    return RewriteResult::ReadFailed;
  }
  RemoveStaleScratchFiles(dir.Get(), name);

  // One rewrite at a time in this process. The buffer the file is read into is kept from one
  // rewrite to the next: a large hosts file then costs its bytes, not fresh memory every time.
  static std::mutex oneAtATime;
  static Buffer readBuffer;
  const std::lock_guard<std::mutex> lock(oneAtATime);

  // An in-place rewrite that was interrupted is finished before anything else.
  UniqueFd folder(OpenIntentFolder(intentFolder));
  if (folder.Valid()) {
    RemoveStaleFiles(folder.Get(), [&name](std::string_view entry) {
      return IsIntentInProgressName(entry, name);
    });
    if (!FinishInterruptedRewrite(dir.Get(), name, target, folder.Get())) {
      return RewriteResult::ReplaceFailed;
    }
  }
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
    UniqueFd in(::openat(dir.Get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!in.Valid()) {
      return RewriteResult::ReadFailed;
    }
    // Read once, under a read lease where one is had. The read is settled when no program had the
    // file open for writing meanwhile and its times lie before the clock's tick at the start:
    // then every later change of its bytes shows in its status, and its bytes need not be read
    // again to be compared.
    bool settled = false;
    {
      const ReadLease lease(in.Get());
      const timespec start = CoarseNow();
      if (::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
          !live.ReadAll(in.Get(), static_cast<size_t>(st.st_size))) {
        return RewriteResult::ReadFailed;
      }
      settled = lease.Unbroken() && st.st_ctim < start && st.st_mtim < start &&
                live.View().size() == static_cast<size_t>(st.st_size);
    }
    const std::string_view source = carrying ? std::string_view(carried) : live.View();
    Notify(RewriteStage::Read);

    pieces.clear();
    build(source, pieces);
    // The file holds the new content already: nothing is written, nothing replaced.
    if (SameContent(pieces, live.View())) {
      return RewriteResult::Done;
    }

    // Rewrites the file where it is (it checks the file itself first); nothing when the work
    // starts over.
    const auto writeInPlace = [&]() -> std::optional<RewriteResult> {
      // The intent is kept in the intent folder (which the caller's BeforeReplace may just have
      // made).
      if (!intentFolder.empty() && !folder.Valid()) {
        folder.Reset(OpenIntentFolder(intentFolder));
        if (!folder.Valid()) {
          return RewriteResult::ReplaceFailed;
        }
      }
      Notify(RewriteStage::InPlace);
      switch (RewriteInPlace(dir.Get(), name, target, in, st, live.View(), pieces, folder.Get())) {
        case InPlaceOutcome::Done:
          done.method = RewriteMethod::InPlace;
          return RewriteResult::Done;
        case InPlaceOutcome::Changed:
          return std::nullopt;
        case InPlaceOutcome::WriteFailed:
          return RewriteResult::WriteFailed;
        case InPlaceOutcome::ReplaceFailed:
          break;
      }
      return RewriteResult::ReplaceFailed;
    };
    const ReplacedFile replaced{source, carrying ? -1 : in.Get(),
                                !IsMountPoint(in.Get(), dir.Get())};
    if (!replaced.renamed) {
      // A mount point of its own cannot be renamed over: no new file is made beside it.
      if (beforeReplace && !beforeReplace(replaced)) {
        return RewriteResult::Refused;
      }
      if (const std::optional<RewriteResult> result = writeInPlace()) {
        return *result;
      }
      continue;
    }

    UniqueFd out;
    const std::string scratch = CreateScratchFile(dir.Get(), name, out);
    if (scratch.empty()) {
      return RewriteResult::ReplaceFailed;
    }
    ScratchGuard scratchGuard(dir.Get(), scratch);
    if (!WriteNewFile(out.Get(), pieces, live.View(), in.Get(), settled && !carrying)) {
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
    // Whether the file kept its bytes, as far as its status tells: looked at before the caller's
    // BeforeReplace, which may link the file (that moves its change time), and after it by the
    // modification time and the change time it left.
    struct stat now {};
    bool kept = ::fstat(in.Get(), &now) == 0 && KeptItsBytes(settled, st, now);
    // Before the check, so that whatever changes the file meanwhile is seen by it.
    if (beforeReplace && !beforeReplace(replaced)) {
      return RewriteResult::Refused;
    }
    struct stat hooked {};
    kept = kept && ::fstat(in.Get(), &hooked) == 0;
    Notify(RewriteStage::BeforeCheck);

    // Is the file still the one that was read, or that file with lines appended? The bytes first
    // (unless its status tells that it kept them), then the inode: a program that replaces the file
    // with its own version shows in the inode. Appended lines are carried over after the rename;
    // any other change means starting over.
    if (::fstat(in.Get(), &now) != 0 ||
        (!(kept && KeptItsBytes(settled, st, now, false) && now.st_ctim == hooked.st_ctim) &&
         !StartsWith(in.Get(), live.View())) ||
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
      scratchGuard.Remove();
      // The file's inode is about to be written: the caller is told, so that nothing of its own
      // (a backup linked to it) is written with it.
      if (beforeReplace && !beforeReplace(ReplacedFile{replaced.content, replaced.fd, false})) {
        return RewriteResult::Refused;
      }
      if (const std::optional<RewriteResult> result = writeInPlace()) {
        return *result;
      }
      continue;
    }
    scratchGuard.Release();
    ::fsync(dir.Get());
    Notify(RewriteStage::Replaced);
    const bool noWriters = WaitForOtherWriters(in.Get(), kOldFileWaitMs);

    // Lines appended to the old file since it was read, before the rename or after it by a
    // program that had opened it before (waited for above), are appended to the new file too: they
    // stand after the section, as lines of their own, until the next rewrite puts them before it.
    // (The old file's change time moved with the rename itself; a write moves its size or
    // modification time.) Where the caller keeps the old file and the read was not settled, its
    // bytes are compared as well: a write within the clock tick of the read leaves its times.
    const std::string_view old = live.View();
    struct stat after {};
    const bool sameStatus = ::fstat(in.Get(), &after) == 0 && after.st_size == st.st_size &&
                            after.st_mtim == st.st_mtim;
    bool unchanged = sameStatus;
    bool readAgain = false;
    if (!sameStatus || (afterReplace && !settled && replaced.fd >= 0)) {
      readAgain = current.ReadAll(in.Get(), static_cast<size_t>(after.st_size));
      unchanged = readAgain && current.View() == old;
    }
    if (afterReplace) {
      afterReplace(replaced, noWriters && unchanged);
    }
    if (unchanged || !readAgain) {
      return RewriteResult::Done;
    }
    if (current.View().substr(0, old.size()) != old) {
      // Rewritten in place by another program: its version is the one to start from.
      carrying = true;
      carried.assign(current.View());
      continue;
    }
    const UniqueFd append(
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
  const UniqueFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return f.Valid() && ::fsync(f.Get()) == 0;
}

void SyncDirectory(const std::string& dir) {
  const UniqueFd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.Valid()) {
    ::fsync(d.Get());
  }
}

}  // namespace platform
