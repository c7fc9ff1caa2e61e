// The floors that bench_cli times hostgarde-cli against, each run as a process of its own so that
// it pays what a command pays to start and end:
//   bench_cli_floor rewrite SRC DST         reads SRC, writes it to a new file beside DST, flushes
//                                           it, renames it over DST, flushes DST's folder
//   bench_cli_floor backup-rewrite SRC BACKUP DST
//                                           the same, after one such durable copy to BACKUP
//   bench_cli_floor read SRC                reads SRC whole and drops it, as cat SRC > /dev/null
// Plain POSIX calls only. Exit code 0, or 1 with the reason on standard error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "bench_cli_floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::exit(1);
}

// The whole file in one buffer, as a program that edits it holds it. (Not zero-filled first: the
// floor pays for the bytes it reads and nothing else.)
struct Bytes {
  std::unique_ptr<char[]> data;
  size_t size = 0;
};

Bytes ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    Fail("cannot open", path);
  }
  size_t capacity = static_cast<size_t>(st.st_size) + 1;
  Bytes text{std::unique_ptr<char[]>(new char[capacity]), 0};
  for (;;) {
    if (text.size == capacity) {
      capacity *= 2;
      std::unique_ptr<char[]> larger(new char[capacity]);
      std::memcpy(larger.get(), text.data.get(), text.size);
      text.data = std::move(larger);
    }
    const ssize_t n = ::read(fd, text.data.get() + text.size, capacity - text.size);
    if (n < 0) {
      Fail("cannot read", path);
    }
    if (n == 0) {
      break;
    }
    text.size += static_cast<size_t>(n);
  }
  ::close(fd);
  return text;
}

// A new file beside path, flushed, renamed over path; then the folder flushed.
void DurableWrite(const std::string& path, const Bytes& text) {
  const std::string scratch = path + ".floor." + std::to_string(::getpid());
  const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    Fail("cannot create", scratch);
  }
  size_t done = 0;
  while (done < text.size) {
    const ssize_t n = ::write(fd, text.data.get() + done, text.size - done);
    if (n <= 0) {
      Fail("cannot write", scratch);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    Fail("cannot flush", scratch);
  }
  if (::rename(scratch.c_str(), path.c_str()) != 0) {
    Fail("cannot rename over", path);
  }
  const size_t slash = path.rfind('/');
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) {
    Fail("cannot flush", folder);
  }
  ::close(dir);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "read" && argc == 3) {
    ReadWhole(argv[2]);
  } else if (mode == "rewrite" && argc == 4 && argv[3][0] == '/') {
    DurableWrite(argv[3], ReadWhole(argv[2]));
  } else if (mode == "backup-rewrite" && argc == 5 && argv[3][0] == '/' && argv[4][0] == '/') {
    const Bytes text = ReadWhole(argv[2]);
    DurableWrite(argv[3], text);
    DurableWrite(argv[4], text);
  } else {
    std::fprintf(stderr,
                 "usage: bench_cli_floor read SRC | rewrite SRC /DST | "
                 "backup-rewrite SRC /BACKUP /DST\n");
    return 2;
  }
  return 0;
}
