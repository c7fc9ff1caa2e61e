/*
 * Plays a DNS server that takes queries and never replies, so that a lookup hangs. The constructor
 * moves the process into its own network namespace, binds the port and points the scratch resolver
 * files at it. TakeQuery notes the asker's port, which LastAskerWaits then looks up, so it must
 * succeed first.
 */
#include "silent_dns.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "scratch_dir.h"

bool LoopbackUp() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  // A new network namespace starts with loopback down; the flags were read first so that the
  // others are kept.
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  ::close(fd);
  return up;
}

SilentDnsServer::SilentDnsServer(const ScratchEtc& etc) {
  if (!etc.Mounted() || ::geteuid() != 0 || ::unshare(CLONE_NEWNET) != 0 || !LoopbackUp()) {
    return;
  }
  // Non-blocking, so TakeQuery returns false at once when no query is waiting.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) {
      ::close(fd);
    }
    return;
  }
  fd_ = fd;
  WriteFileBytes(etc.FileInScratch("resolv.conf"),
                 "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n");
  // This replaces the files-only line of ScratchEtc, so DNS is asked before the hosts file.
  WriteFileBytes(etc.FileInScratch("nsswitch.conf"), "hosts: dns files\n");
}

SilentDnsServer::~SilentDnsServer() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool SilentDnsServer::TakeQuery() {
  char query[512];
  sockaddr_in from{};
  socklen_t length = sizeof from;
  if (fd_ < 0 ||
      ::recvfrom(fd_, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &length) <= 0) {
    return false;
  }
  lastAskerPort_ = ntohs(from.sin_port);
  return true;
}

bool SilentDnsServer::LastAskerWaits() const {
  // A line of /proc/net/udp: "sl local_address rem_address ...", addresses as hex IP:port.
  char local[32];
  // The table shows the address as a raw 32-bit number, hence the reversed bytes on a
  // little-endian machine: port 40000 gives 0100007F:9C40.
  std::snprintf(local, sizeof local, "0100007F:%04X", lastAskerPort_);
  std::ifstream table("/proc/self/net/udp");
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string number;
    std::string from;
    std::string to;
    fields >> number >> from >> to;
    // The remote end is port 53 in hex. The entry goes when the asker closes its socket, so a
    // match means it is still open.
    if (from == local && to == "0100007F:0035") {
      return true;
    }
  }
  return false;
}
