#include "helper/name_caches.h"

#include <sys/stat.h>

#include "platform/process.h"

namespace {

bool IsSocket(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

struct NameCache {
  const char* name;
  const char* socket;  // under the runtime folder
  std::vector<std::string> flush;
};

}  // namespace

NameCacheFlush FlushNameCaches(const std::string& runDir) {
  const NameCache caches[] = {
      {"systemd-resolved", "/systemd/resolve/io.systemd.Resolve", {"resolvectl", "flush-caches"}},
      {"nscd", "/nscd/socket", {"nscd", "-i", "hosts"}},
  };
  NameCacheFlush done;
  for (const NameCache& cache : caches) {
    if (!IsSocket(runDir + cache.socket)) {
      continue;
    }
    (platform::RunProgram(cache.flush) == 0 ? done.flushed : done.failed).push_back(cache.name);
  }
  return done;
}
