// The system's name caches that keep answers from the hosts file: after a change, the ones that
// run are told to forget what they hold.
#pragma once

#include <string>
#include <vector>

struct NameCacheFlush {
  std::vector<std::string> flushed;  // "systemd-resolved", "nscd", "dnsmasq"
  std::vector<std::string> failed;   // the same names, where the flush failed
};

// The folders of the system's own programs, in root's order of search.
inline const std::vector<std::string> kSystemProgramDirs = {"/usr/sbin", "/usr/bin", "/sbin",
                                                            "/bin"};

// `resolvectl flush-caches` when systemd-resolved runs (its socket is there), `nscd -i hosts` when
// nscd runs, and SIGHUP to a local dnsmasq (NetworkManager's, or the system's service), which
// reads the hosts file only when it starts or on that signal. A failure is reported, never fatal.
//
// The programs are never looked for on PATH, which is the caller's: only in programDirs, and only
// a file that root alone can change (platform::IsRootOwnedAllTheWayUp); they run with an
// environment of their own. A dnsmasq is found through its pid file and signalled only when that
// process really runs dnsmasq.
//
// runDir: the folder of the runtime sockets and pid files (/run; tests give another).
NameCacheFlush FlushNameCaches(const std::string& runDir = "/run",
                               const std::vector<std::string>& programDirs = kSystemProgramDirs);
