// The login password of the command line: asked on the terminal without echo, or read from a
// file.
#pragma once

#include <optional>
#include <string>

namespace cli {

inline constexpr const char* kPasswordPrompt = "Korvane Hostgarde login password: ";

// Asks on the process's terminal (/dev/tty, whatever standard input is) with echo turned off, and
// reads one line. Nothing when the process has no terminal. Echo comes back however the reading
// ends, also when a signal ends the process meanwhile.
std::optional<std::string> AskPasswordOnTerminal(const std::string& prompt);

// Asks on the process's terminal with echo and reads one line. Nothing when the process has no
// terminal.
std::optional<std::string> AskLineOnTerminal(const std::string& question);

// The password in a file: its first line without the line end (LF or CR LF). False, with the
// reason in error, when the file cannot be read. A regular file that its group or other users
// may read, write or run sets warning (the password is still taken, as ssh warns about keys);
// a pipe (a shell's process substitution) has no such warning.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error,
                      std::string& warning);

}  // namespace cli
