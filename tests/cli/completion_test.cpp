// The completion of the command line's words, as bash (with bash-completion), zsh and fish load
// the files the package installs, with the built hostgarde-cli (a portable copy in a scratch
// folder) first on PATH for the website names.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "find_program.h"
#include "scratch_dir.h"

namespace {

// SetUp runs before each test, so every test works on its own copy of the program in its own
// folder and shares no state with the other.
class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(HG_CLI_EXE, dir_.File("hostgarde-cli"));
    std::filesystem::permissions(dir_.File("hostgarde-cli"), std::filesystem::perms(0755));
  }
  // The folder goes in front of the inherited PATH, so the copy is found before an installed
  // program of that name while the shells' own tools stay reachable.
  std::string Path() const { return dir_.Path() + ":" + std::getenv("PATH"); }
  ScratchDir dir_;
};

TEST_F(Completion, BashCompletesCommandsOptionsFormatsServersAndWebsiteNames) {
  REQUIRE_PROGRAM(bash, "bash", "bash");
  if (!std::filesystem::exists("/usr/share/bash-completion/bash_completion")) {
    if (InCi()) {
      FAIL() << "bash-completion is missing (scripts/setup.sh)";
    }
    GTEST_SKIP() << "bash-completion is missing";
  }
  struct Case {
    std::string line;  // the words typed, the last one being completed
    std::string offered;
  } cases[] = {
      {"hostgarde-cli sched", "schedule schedules"},
      {"hostgarde-cli --form", "--format"},
      {"hostgarde-cli export --format r", "rpz"},
      {"hostgarde-cli dns a", "apply"},
      {"hostgarde-cli dns apply d", "dnsmasq"},
      {"hostgarde-cli block Redd", "Reddit"},
      {"hostgarde-cli unblock --no-verify MSN", "MSN\\ Games"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Does by hand what bash does when Tab is pressed: sets the COMP_ variables, calls the
    // completion function and prints COMPREPLY. "hostgarde-cli dns a" splits into three words, so
    // COMP_CWORD is 2 and "a" is the word completed. A line ending in a space gets an empty last
    // word, because read drops that space. The line stands in single quotes and so must hold none
    // itself.
    const std::string script =
        "export PATH='" + Path() +
        "'; source /usr/share/bash-completion/bash_completion; source '" HG_BASH_COMPLETION
        "'; COMP_LINE='" +
        c.line +
        "'; COMP_POINT=${#COMP_LINE}; read -ra COMP_WORDS <<< \"$COMP_LINE\"; "
        "[[ \"$COMP_LINE\" == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
        "_hostgarde_cli; echo \"${COMPREPLY[*]}\"";
    int code = -1;
    const std::string out = RunProgram({bash, "-c", script}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, c.offered + "\n");
  }
}

TEST_F(Completion, FishCompletesAndZshReadsItsFunction) {
  REQUIRE_PROGRAM(fish, "fish", "fish");
  REQUIRE_PROGRAM(zsh, "zsh", "zsh");
  const std::string prefix =
      "set -x PATH " + dir_.Path() + " $PATH; source " HG_FISH_COMPLETION "; ";
  // fish prints a description after a tab behind an offer; the split keeps only the offer.
  const std::string servers =
      RunProgram({fish, "--no-config", "-c",
                  prefix + "complete -C 'hostgarde-cli dns apply ' | string split -f1 \\t"});
  EXPECT_EQ(servers, "bind\ndnsmasq\nunbound\n");
  const std::string names =
      RunProgram({fish, "--no-config", "-c", prefix + "complete -C 'hostgarde-cli block Redd'"});
  EXPECT_EQ(names, "Reddit\n");
  int code = -1;
  // With -n zsh parses the file without running it, so this checks syntax and not what is offered.
  RunProgram({zsh, "-n", HG_ZSH_COMPLETION}, &code);
  EXPECT_EQ(code, 0);
}

}  // namespace
