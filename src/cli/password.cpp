/*
 * Prompts and reads on the controlling terminal, and takes a password from a file under the same
 * first-line rule. AskPasswordOnTerminal reads the terminal's settings, holds an EchoOff while it
 * prompts and reads, and writes the line end once echo is back. What has to be restored lies in
 * globals, because a signal handler gets nothing but the signal's number; so one EchoOff may exist
 * at a time.
 */
#include "cli/password.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/settings/settings_data.h"

namespace cli {

namespace {

// Owns a file descriptor and closes it when the scope ends. A negative one, from a failed open,
// may be held and is not closed; copying is barred because two owners would close the same number
// twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// The terminal's settings while echo is off, for a signal that ends the process meanwhile.
volatile sig_atomic_t g_echoFd = -1;
termios g_echoSettings{};

constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Puts the default action back and raises the signal again, so the process still ends by that
// signal and its parent sees so. The signal is blocked while its handler runs, so the raised one
// strikes on return.
extern "C" void RestoreEchoAndDie(int signal) {
  if (g_echoFd >= 0) {
    ::tcsetattr(g_echoFd, TCSAFLUSH, &g_echoSettings);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Echo off for its lifetime; the terminal's own settings come back at its end, or when one of the
// signals above ends the process first.
class EchoOff {
 public:
  EchoOff(int fd, const termios& settings) : fd_(fd) {
    // The settings go in before the descriptor, and both before the handlers are installed: the
    // handler uses the settings as soon as the descriptor is not negative.
    g_echoSettings = settings;
    g_echoFd = fd;
    struct sigaction action {};
    action.sa_handler = RestoreEchoAndDie;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kRestoringSignals); ++i) {
      ::sigaction(kRestoringSignals[i], &action, &previous_[i]);
    }
    termios quiet = settings;
    // ECHONL has to go too: in canonical mode it would echo the line end even with ECHO off.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    // Canonical mode leaves erasing and correcting to the terminal, so ReadLine gets finished
    // lines.
    quiet.c_lflag |= ICANON;
    ::tcsetattr(fd_, TCSAFLUSH, &quiet);
  }
  ~EchoOff() {
    ::tcsetattr(fd_, TCSAFLUSH, &g_echoSettings);
    // Cleared after echo is back and before the old handlers return: a signal in between still
    // ends the process but leaves the terminal alone.
    g_echoFd = -1;
    for (size_t i = 0; i < std::size(kRestoringSignals); ++i) {
      ::sigaction(kRestoringSignals[i], &previous_[i], nullptr);
    }
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  struct sigaction previous_[std::size(kRestoringSignals)]{};
};

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    done += static_cast<size_t>(n);
  }
}

// What is typed up to the line end (not included) or the end of input.
std::string ReadLine(int fd) {
  std::string typed;
  char c = 0;
  for (;;) {
    // One byte at a time, so nothing behind the line end is taken from the terminal.
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // End of input and a read error give what was typed so far, possibly nothing, which looks the
    // same as an empty line.
    if (n <= 0 || c == '\n') {
      return typed;
    }
    typed += c;
  }
}

// The first line of text, without its line end, cut as the login window cuts what is typed.
std::string FirstLine(const std::string& text) {
  // Without a line end, find gives npos and the whole text is the line. "abc\r\nxyz" becomes
  // "abc\r" here and "abc" below.
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  if (line.size() > kMaxLoginPasswordChars) {
    line.resize(kMaxLoginPasswordChars);
  }
  return line;
}

}  // namespace

std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt) {
  const Descriptor tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios settings{};
  if (tty.Get() < 0 || ::tcgetattr(tty.Get(), &settings) != 0) {
    return std::nullopt;
  }
  std::string typed;
  {
    // Echo goes off before the prompt appears, and this inner scope turns it on again before the
    // line end is written.
    const EchoOff quiet(tty.Get(), settings);
    WriteAll(tty.Get(), prompt);
    typed = ReadLine(tty.Get());
  }
  WriteAll(tty.Get(), "\n");  // the line end that was not echoed
  return FirstLine(typed);
}

std::optional<std::string> AskLineOnTerminal(const std::string& question) {
  const Descriptor tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios settings{};
  if (tty.Get() < 0 || ::tcgetattr(tty.Get(), &settings) != 0) {
    return std::nullopt;
  }
  WriteAll(tty.Get(), question);
  return FirstLine(ReadLine(tty.Get()));
}

bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error,
                      std::string& warning) {
  warning.clear();
  errno = 0;
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  std::string text;
  struct stat st {};
  bool ok = file.Get() >= 0 && ::fstat(file.Get(), &st) == 0;
  if (ok) {
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(file.Get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0) {
        ok = false;
      }
      if (n <= 0) {
        break;
      }
      text.append(chunk, static_cast<size_t>(n));
    }
  }
  if (!ok) {
    error = "cannot read the password file " + path + ": " +
            (errno != 0 ? std::strerror(errno) : "read error");
    return false;
  }
  // The mode comes from the open descriptor, so it belongs to the very file that was read. 0640
  // leaves 0040 under the mask and warns; 0600 leaves 0.
  if (S_ISREG(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    warning = std::string("warning: the password file ") + path + " has permissions " + mode +
              ", so other users may have access to it. Make it private to its owner: chmod 600 " +
              path;
  }
  password = FirstLine(text);
  return true;
}

}  // namespace cli
