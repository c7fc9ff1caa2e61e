// hostgarde-cli: the command line's logic with the process's own streams and terminal.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/password.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const cli::Console console{
      std::cout, std::cerr, [] { return cli::AskPasswordOnTerminal(cli::kPasswordPrompt); },
      [](const std::string& question) { return cli::AskLineOnTerminal(question); }};
  const int code = cli::Run(args, console);
  std::cout << std::flush;
  return code;
}
