// dnsmasq as a DNS server for tests, run in the foreground in the test's own (private) network
// namespace: it listens on 127.0.0.1 at the port its options give (53 without one), answers no
// names of this computer and asks no upstream server unless the options say so.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class RunningDnsmasq {
 public:
  // Starts dnsmasq in the foreground and waits until it says it has started: its socket is bound
  // by then.
  RunningDnsmasq(const std::string& dnsmasq, const std::vector<std::string>& options);
  ~RunningDnsmasq();
  RunningDnsmasq(const RunningDnsmasq&) = delete;
  RunningDnsmasq& operator=(const RunningDnsmasq&) = delete;
  bool Started() const { return started_; }
  const std::string& Said() const { return said_; }

 private:
  pid_t pid_ = -1;
  int log_ = -1;
  bool started_ = false;
  std::string said_;
};
