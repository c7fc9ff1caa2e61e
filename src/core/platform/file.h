// Owned C stdio streams and scratch files.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) {
      std::fclose(f);
    }
  }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file in binary mode (the program writes its own line ends).
UniqueFile OpenFile(const std::string& path, const char* mode);

// Reads a whole file, byte for byte, into text. False when it cannot be opened or read (text is
// then empty).
bool ReadFileText(const std::string& path, std::string& text);

// Puts text in place at path whole, mode 0644: it is written under a new, hidden name beside it
// (which programs that read every file of a folder pass by), flushed, renamed over path, and the
// folder flushed. A reader sees the old file or the new,
// never a part, and a crash leaves one of them. False with error set when it could not; the file
// at path is then unchanged. keepOwner: the new file gets the owner, group and mode of the file it
// replaces (someone else's file, changed by a line), when there is one.
bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error,
                         bool keepOwner = false);

// A scratch file created exclusively (never an existing name, never through a link) in dir with
// the given stem and an unpredictable suffix, readable and writable by its owner only. The file
// is removed when the object goes, unless Keep() was called.
class ScratchFile {
 public:
  ScratchFile(const std::string& dir, const std::string& stem);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // 0 when the file was created and is open for writing, otherwise the errno of the failure.
  int OpenResult() const { return openResult_; }
  const std::string& Path() const { return path_; }
  std::FILE* Stream() const { return stream_.get(); }
  // Flushes and closes the stream; returns false when a write or the close failed.
  bool Close();
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  UniqueFile stream_;
  int openResult_ = 0;
  bool keep_ = false;
};

}  // namespace platform
