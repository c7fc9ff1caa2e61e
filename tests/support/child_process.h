// Child processes for tests: another program run with an argument vector (the sqlite3 shell as
// an outside reader of a database), and test code run as an unprivileged user.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs a program with an argument vector (no shell) and returns what it wrote to standard
// output. exitCode, when given, receives its exit status (-1 when it did not exit normally).
std::string RunProgram(const std::vector<std::string>& argv, int* exitCode = nullptr);

// The sqlite3 shell's output for one command or statement on a database file.
std::string Sqlite3(const std::string& dbPath, const std::string& command);

// Runs body in a forked child that has dropped to uid and gid 65534, and returns the text that
// body returned (or a text starting with "child failed" when the child could not run it).
std::string RunAsNobody(const std::function<std::string()>& body);
