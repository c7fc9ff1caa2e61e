/*
 * Spawns dnsmasq with its log on a pipe and blocks in the constructor until the log reports the
 * start or ends. The destructor stops the process, reaps it and then closes the pipe.
 */
#include "running_dnsmasq.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

RunningDnsmasq::RunningDnsmasq(const std::string& dnsmasq,
                               const std::vector<std::string>& options) {
  std::vector<std::string> args = {dnsmasq,
                                   "--keep-in-foreground",
                                   "--no-resolv",
                                   "--no-hosts",
                                   "--conf-file=/dev/null",
                                   "--listen-address=127.0.0.1",
                                   "--bind-interfaces",
                                   "--pid-file=",
                                   "--user=root",
                                   "--log-facility=-"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must not change or go before the spawn.
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  int fds[2];
  // Close-on-exec leaves the child only its duplicated standard error, so the read below ends if
  // dnsmasq exits early instead of hanging.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return;
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    // A failed spawn leaves the pid unspecified, and the destructor would signal whatever it held.
    pid_ = -1;
  }
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  log_ = fds[0];
  char chunk[512];
  ssize_t n = 0;
  while (pid_ > 0 && !started_ && (n = ::read(log_, chunk, sizeof chunk)) > 0) {
    said_.append(chunk, static_cast<size_t>(n));
    // The whole text is searched each time because the phrase may be split between two reads.
    started_ = said_.find("started, version") != std::string::npos;
  }
}

RunningDnsmasq::~RunningDnsmasq() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  if (log_ >= 0) {
    ::close(log_);  // after it ended: it may log until then
  }
}
