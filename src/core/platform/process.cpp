/*
 * Starts a program with its standard input and output tied to two pipes, feeds it the input while
 * collecting its output, then waits for its end. The three public functions differ in what they
 * hand to Run: the environment, whether PATH is searched, and whether standard error is collected
 * too. Run spawns, drops the child's pipe ends, moves data in one poll loop until the output ends,
 * and reaps the child last.
 */
#include "core/platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>

extern char** environ;

namespace platform {

namespace {

class Pipe {
 public:
  Pipe() {
    // Close-on-exec keeps these descriptors out of the child, which gets just the copies made by
    // dup2. A child holding the write end of its own input would never see that input end.
    if (::pipe2(fds_, O_CLOEXEC) != 0) {
      fds_[0] = fds_[1] = -1;
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool Valid() const { return fds_[0] >= 0; }
  int Read() const { return fds_[0]; }
  int Write() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }

 private:
  // Resets the caller's descriptor to -1, so Run can close an end early and the destructor then
  // passes over it.
  static void Close(int& fd) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
  int fds_[2];
};

int Run(const std::vector<std::string>& argv, char* const* environment, bool search,
        std::string_view input, std::string* output, bool withErrors = false) {
  if (argv.empty()) {
    return -1;
  }
  Pipe in;
  Pipe out;
  if (!in.Valid() || !out.Valid()) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.Read(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.Write(), STDOUT_FILENO);
  if (withErrors) {
    posix_spawn_file_actions_adddup2(&actions, out.Write(), STDERR_FILENO);
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned =
      search ? ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environment)
             : ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends must go from this process: while it held the output's write end itself, the
  // read below would never report the end.
  in.CloseRead();
  out.CloseWrite();
  if (spawned != 0) {
    return -1;
  }

  // Input and output at once, so that neither side waits for the other's full pipe. A program
  // that ends without reading all of its input does not end this one: SIGPIPE is held back on
  // this thread while writing and taken away afterwards.
  sigset_t pipeSignal;
  sigset_t previousMask;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
  size_t written = 0;
  ::fcntl(in.Write(), F_SETFL, O_NONBLOCK);  // writes only what the pipe takes at once
  if (input.empty()) {
    // Closed at once, so that the child reads end of file instead of waiting.
    in.CloseWrite();
  }
  char chunk[1 << 16];
  for (;;) {
    pollfd fds[2] = {{out.Read(), POLLIN, 0}, {in.Write(), POLLOUT, 0}};
    const nfds_t count = in.Write() >= 0 ? 2 : 1;
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = ::write(in.Write(), input.data() + written, input.size() - written);
      if (n < 0 && errno != EINTR && errno != EAGAIN) {
        in.CloseWrite();
      } else if (n > 0 && (written += static_cast<size_t>(n)) == input.size()) {
        in.CloseWrite();
      }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = ::read(out.Read(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        break;
      }
      // Unwanted output is still read, or the child could block on a full pipe.
      if (output != nullptr) {
        output->append(chunk, static_cast<size_t>(n));
      }
    }
  }
  // A child may close its output while still reading input; without this close, waitpid could wait
  // forever.
  in.CloseWrite();
  const timespec now{0, 0};
  while (::sigtimedwait(&pipeSignal, nullptr, &now) > 0) {
  }
  ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, std::string_view input, std::string* output) {
  return Run(argv, environ, true, input, output);
}

// Output is appended to what the string already holds.
int RunProgramTellingAll(const std::vector<std::string>& argv, std::string& output) {
  return Run(argv, environ, false, {}, &output, true);
}

int RunProgramInEnvironment(const std::vector<std::string>& argv,
                            const std::vector<std::string>& environment, std::string_view input,
                            std::string* output) {
  std::vector<char*> variables;
  for (const std::string& variable : environment) {
    variables.push_back(const_cast<char*>(variable.c_str()));
  }
  variables.push_back(nullptr);
  return Run(argv, variables.data(), false, input, output);
}

}  // namespace platform
