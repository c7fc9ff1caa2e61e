// The system's name caches that keep answers from the hosts file: after a change, the ones that
// run are told to forget what they hold.
#pragma once

#include <string>
#include <vector>

struct NameCacheFlush {
  std::vector<std::string> flushed;  // "systemd-resolved", "nscd"
  std::vector<std::string> failed;   // the same names, where the flush failed
};

// `resolvectl flush-caches` when systemd-resolved runs (its socket is there), `nscd -i hosts` when
// nscd runs; each started with an argument vector, the program looked for on PATH. A failure is
// reported, never fatal. runDir: the folder of the runtime sockets (/run; tests give another).
NameCacheFlush FlushNameCaches(const std::string& runDir = "/run");
