/*
 * Forks children and collects their output through a pipe. RunProgram replaces the child with
 * another program, while RunAsNobody runs a function of the test itself after giving up root. In
 * both, the parent closes its write end, reads to the end and only then reaps the child.
 */
#include "child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) {
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

int WaitFor(pid_t pid) {
  int status = 0;
  // Death by a signal gives -1 too, which no real exit status (0 to 255) can equal.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      return;
    }
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::string RunProgram(const std::vector<std::string>& argv, int* exitCode) {
  int fds[2];
  if (::pipe(fds) != 0) {
    return std::string();
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) {
      args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    // Reached only when execvp fails. _Exit skips the exit handlers and the buffered output copied
    // from the parent.
    std::_Exit(127);
  }
  ::close(fds[1]);
  // Reading comes before waiting: a child that fills the pipe blocks until it is read, and would
  // never exit.
  std::string out = ReadAll(fds[0]);
  ::close(fds[0]);
  const int code = pid > 0 ? WaitFor(pid) : -1;
  if (exitCode != nullptr) {
    *exitCode = code;
  }
  return out;
}

std::string Sqlite3(const std::string& dbPath, const std::string& command) {
  // The empty init file keeps a user's own .sqliterc from changing the output.
  return RunProgram({"sqlite3", "-batch", "-init", "/dev/null", dbPath, command});
}

std::string RunAsNobody(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) {
    return "child failed: pipe";
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string result;
    // The groups must go before the user id, because without root the process may no longer change
    // them.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0) {
      result = "child failed: cannot drop privileges";
    } else {
      result = body();
    }
    WriteAll(fds[1], result);
    ::close(fds[1]);
    std::_Exit(0);
  }
  ::close(fds[1]);
  std::string out = ReadAll(fds[0]);
  ::close(fds[0]);
  // A failed privilege drop still exits with 0, so its text comes back without a second prefix.
  if (pid < 0 || WaitFor(pid) != 0) {
    return "child failed: " + out;
  }
  return out;
}
