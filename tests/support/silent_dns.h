// A name server that never answers, for tests of what a lookup that hangs does: this process
// (and its children from then on) enters a private network namespace with its loopback up, a UDP
// socket on 127.0.0.1:53 takes the queries and never replies, and the scratch /etc in force asks
// it before the hosts file. A lookup of the system's resolver then waits until the C library
// gives up on its own (timeout:30 attempts:5, minutes). Needs root and a scratch /etc mounted.
#pragma once

#include <cstdint>
#include <string>

#include "mount_namespace.h"

// Brings up the loopback interface of this process's network namespace.
bool LoopbackUp();

class SilentDnsServer {
 public:
  // Writes resolv.conf and nsswitch.conf into the scratch folder of etc, never when it is not
  // mounted.
  explicit SilentDnsServer(const ScratchEtc& etc);
  ~SilentDnsServer();
  SilentDnsServer(const SilentDnsServer&) = delete;
  SilentDnsServer& operator=(const SilentDnsServer&) = delete;

  bool Ready() const { return fd_ >= 0; }
  // Takes a query that has come, if one has: true then, and the asker's port is remembered.
  bool TakeQuery();
  // Whether the socket that sent the last query taken is still open in this network namespace:
  // the lookup that sent it still waits for its answer.
  bool LastAskerWaits() const;

 private:
  int fd_ = -1;
  std::uint16_t lastAskerPort_ = 0;
};
