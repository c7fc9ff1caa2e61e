#include "core/platform/file.h"

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/platform/paths.h"

namespace platform {

UniqueFile OpenFile(const std::string& path, const char* mode) {
  return UniqueFile(std::fopen(path.c_str(), mode));
}

bool ReadFileText(const std::string& path, std::string& text) {
  text.clear();
  UniqueFile in = OpenFile(path, "rb");
  if (!in) {
    return false;
  }
  char chunk[1 << 16];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0) {
    text.append(chunk, n);
  }
  if (std::ferror(in.get()) != 0) {
    text.clear();
    return false;
  }
  return true;
}

ScratchFile::ScratchFile(const std::string& dir, const std::string& stem) {
  std::string pattern = JoinPath(dir, stem + "_XXXXXX");
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());  // O_CREAT | O_EXCL, mode 0600
  if (fd < 0) {
    openResult_ = errno != 0 ? errno : EIO;
    return;
  }
  path_.assign(name.data());
  stream_.reset(::fdopen(fd, "w+b"));
  if (!stream_) {
    openResult_ = errno != 0 ? errno : EIO;
    ::close(fd);
  }
}

ScratchFile::~ScratchFile() {
  stream_.reset();
  if (!path_.empty() && !keep_) {
    ::unlink(path_.c_str());
  }
}

bool ScratchFile::Close() {
  if (!stream_) {
    return false;
  }
  bool ok = std::fflush(stream_.get()) == 0 && std::ferror(stream_.get()) == 0;
  ok = (std::fclose(stream_.release()) == 0) && ok;
  return ok;
}

}  // namespace platform
