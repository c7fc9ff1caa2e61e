/*
 * Makes a scratch folder, fills it with a generated hosts file and copies that file with raw
 * system calls. Both copies share one read buffer and one write loop, so the durable one differs
 * by its flushes and the rename. Errors from writing, and from the steps up to the rename, come
 * out as exceptions.
 */
#include "bench_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "core/hosts/section.h"

namespace {

// Reads the whole file into one buffer that is kept from call to call, so that the floor pays
// for the bytes and not for fresh memory.
const std::string& ReadWholeFile(const std::string& path) {
  // The returned reference is to this buffer, so the next call overwrites the text.
  static std::string text;
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char chunk[1 << 16];
  ssize_t n = 0;
  while (fd >= 0 && (n = ::read(fd, chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  // write() may take fewer bytes than asked, so each round goes on from what is done.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      throw std::runtime_error("write failed");
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

BenchFolder::BenchFolder() {
  const char* base = std::getenv("HG_BENCH_DIR");
  std::string pattern = std::string(base != nullptr ? base : "/var/tmp") + "/hgbench_XXXXXX";
  // mkdtemp fills in the X's in place, so it needs a writable, null-terminated array.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("cannot create " + pattern);
  }
  path_ = name.data();
  ::sync();
}

BenchFolder::~BenchFolder() {
  ::sync();
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  ::sync();
}

std::string BlocklistHostsText(int lines) {
  std::string text = "127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback\n";
  // A line such as ads199999 takes 34 bytes, so 40 leaves room for the section too.
  text.reserve(static_cast<size_t>(lines) * 40);
  for (int i = 0; i < lines; ++i) {
    if (i == lines / 2) {
      text += "\n" + BuildHostsSection("\n0.0.0.0 old.example.com\n0.0.0.0 www.old.example.com");
    }
    text += "0.0.0.0 ads" + std::to_string(i) + ".tracker.example\n";
  }
  return text;
}

void WriteWholeFile(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  WriteAll(fd, text);
  ::fsync(fd);
  ::close(fd);
}

void PlainCopy(const std::string& from, const std::string& to) {
  // A new file: ext4 flushes a file that was cut to nothing and written again when it is closed.
  ::unlink(to.c_str());
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  WriteAll(fd, ReadWholeFile(from));
  ::close(fd);
}

void DurableCopy(const std::string& from, const std::string& to) {
  const std::string scratch = to + ".new";
  const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  WriteAll(fd, ReadWholeFile(from));
  // The data is flushed before the rename, so that the final name never points at unwritten
  // content after a crash.
  if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(scratch.c_str(), to.c_str()) != 0) {
    throw std::runtime_error("durable copy failed");
  }
  // The rename is an entry in the folder, which needs its own flush to last.
  const int dir =
      ::open(std::filesystem::path(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(dir);
  ::close(dir);
}
