/*
 * Reads whole files, and replaces a file so that its path leads to either the former content or
 * the new one. WriteFileAtomically fills a ScratchFile in the target's own folder, flushes and
 * closes it, then renames it over the path. Until Keep is called, the destructor unlinks the
 * scratch file, so a failed write leaves the former file in place.
 */
#include "core/platform/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/platform/paths.h"
#include "core/platform/replace.h"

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
  // fread returns 0 at the end and on an error alike; after an error the part already read is
  // dropped.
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
  // Stored before fdopen, so that the destructor can unlink the file if fdopen fails.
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
  // fclose stands before && so that it runs even when the flush failed.
  ok = (std::fclose(stream_.release()) == 0) && ok;
  return ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error,
                         bool keepOwner) {
  // Without a slash, slash + 1 wraps to 0 and the whole path is the name; /etc/hosts gives /etc
  // and a scratch name that starts with .hosts_.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  // A name that starts with a dot: programs that read every file of a folder (dnsmasq's
  // conf-dir, a glob of *.conf) pass it by.
  ScratchFile scratch(dir, "." + path.substr(slash + 1));
  if (scratch.OpenResult() != 0) {
    error = "no new file could be made in " + dir + ": " + std::strerror(scratch.OpenResult());
    return false;
  }
  struct stat former {};
  const bool likeFormer =
      keepOwner && ::lstat(path.c_str(), &former) == 0 && S_ISREG(former.st_mode);
  std::FILE* out = scratch.Stream();
  const int fd = ::fileno(out);
  // The owner is set before the mode because a chown can clear set-user-ID bits. The first step
  // that fails ends the chain.
  const bool written =
      std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 &&
      (!likeFormer || ::fchown(fd, former.st_uid, former.st_gid) == 0) &&
      ::fchmod(fd, likeFormer ? (former.st_mode & 07777) : 0644) == 0 && ::fsync(fd) == 0;
  // Saved now, as Close may change errno.
  const int writeError = errno;
  if (!scratch.Close() || !written) {
    error = path + " could not be written: " + std::strerror(written ? errno : writeError);
    return false;
  }
  if (::rename(scratch.Path().c_str(), path.c_str()) != 0) {
    error = path + " could not be replaced: " + std::strerror(errno);
    return false;
  }
  scratch.Keep();
  SyncDirectory(dir);
  return true;
}

}  // namespace platform
