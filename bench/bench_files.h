// Files for the benchmarks of the hosts-file rewrite: a large hosts file in a scratch folder on a
// real disk, and the floor that any durable rewrite of it costs, measured in the same run.
#pragma once

#include <string>

// A scratch folder under $HG_BENCH_DIR, or /var/tmp (a disk, where /tmp may live in memory and
// flush nothing); removed with everything in it when the object goes. Everything written before
// it is made and while it lives is flushed first, so that one benchmark's writes never land in
// another's time.
class BenchFolder {
 public:
  BenchFolder();
  ~BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A hosts file of about `lines` lines as blocklists make them (30 bytes a line), with an old
// section of the program in the middle.
std::string BlocklistHostsText(int lines);

void WriteWholeFile(const std::string& path, const std::string& text);

// Reads `from` and writes it to a new file `to`, as cp does: nothing flushed.
void PlainCopy(const std::string& from, const std::string& to);

// The durable floor: reads `from`, writes it to a new file beside `to`, flushes it, renames it
// over `to` and flushes the folder.
void DurableCopy(const std::string& from, const std::string& to);
