// Starting another program and waiting for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Runs a program with an argument vector (never through a shell), hands it input on its standard
// input and collects its standard output; its standard error stays the caller's. argv[0] is
// looked for on PATH when it holds no slash. Returns its exit status, or -1 when it could not be
// started or did not end normally.
int RunProgram(const std::vector<std::string>& argv, std::string_view input = {},
               std::string* output = nullptr);

// Runs a program given by its absolute path with no input, and collects what it writes to its
// standard output and its standard error alike (a checker's verdict, whichever it uses).
int RunProgramTellingAll(const std::vector<std::string>& argv, std::string& output);

// The same with exactly the environment given ("NAME=value" each) instead of this process's, and
// argv[0] taken as it is (an absolute path), never looked for on PATH.
int RunProgramInEnvironment(const std::vector<std::string>& argv,
                            const std::vector<std::string>& environment,
                            std::string_view input = {}, std::string* output = nullptr);

}  // namespace platform
