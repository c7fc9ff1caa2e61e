// The command line's words without a process: what it accepts, what it refuses as a usage error,
// the names it offers for a mistyped one, and its help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/report/report.h"

using cli::Arguments;
using cli::Verb;

TEST(ParseArguments, CommandsAndTheirOptionsAnywhere) {
  struct Case {
    std::vector<std::string> args;
    Verb verb;
    std::vector<std::string> names;
    bool json;
    bool verify;
    std::string passwordFile;  // "" for none
    int format;
    std::string file;
  } cases[] = {
      {{"list"}, Verb::kList, {}, false, true, "", 0, ""},
      {{"list", "--json"}, Verb::kList, {}, true, true, "", 0, ""},
      {{"--json", "block", "Reddit", "Amazon Prime"},
       Verb::kBlock,
       {"Reddit", "Amazon Prime"},
       true,
       true,
       "",
       0,
       ""},
      {{"unblock", "--password-file", "/p", "x"}, Verb::kUnblock, {"x"}, false, true, "/p", 0, ""},
      {{"block-all", "--password-file=/run/pw", "--no-verify"},
       Verb::kBlockAll,
       {},
       false,
       false,
       "/run/pw",
       0,
       ""},
      {{"unblock-all"}, Verb::kUnblockAll, {}, false, true, "", 0, ""},
      {{"apply", "--no-verify"}, Verb::kApply, {}, false, false, "", 0, ""},
      {{"verify"}, Verb::kVerify, {}, false, true, "", 0, ""},
      {{"status", "--json"}, Verb::kStatus, {}, true, true, "", 0, ""},
      {{"export", "--format", "CSV", "r.csv"}, Verb::kExport, {}, false, true, "", 2, "r.csv"},
      {{"export", "out.json", "--format=json"}, Verb::kExport, {}, false, true, "", 4, "out.json"},
      // After "--" every word is a name, and "-" alone is one anyway.
      {{"block", "--", "--json", "-"}, Verb::kBlock, {"--json", "-"}, false, true, "", 0, ""},
      {{"list", "--help"}, Verb::kHelp, {}, false, true, "", 0, ""},
      {{"help"}, Verb::kHelp, {}, false, true, "", 0, ""},
      {{"-h"}, Verb::kHelp, {}, false, true, "", 0, ""},
      {{"--version", "whatever"}, Verb::kVersion, {}, false, true, "", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.args);
    Arguments parsed;
    std::string error;
    ASSERT_TRUE(cli::ParseArguments(c.args, parsed, error)) << what << ": " << error;
    if (c.verb == Verb::kHelp || c.verb == Verb::kVersion) {
      EXPECT_EQ(parsed.verb, c.verb) << what;
      continue;
    }
    EXPECT_EQ(parsed.verb, c.verb) << what;
    EXPECT_EQ(parsed.names, c.names) << what;
    EXPECT_EQ(parsed.json, c.json) << what;
    EXPECT_EQ(parsed.verify, c.verify) << what;
    EXPECT_EQ(parsed.passwordFile.value_or(""), c.passwordFile) << what;
    EXPECT_EQ(parsed.format, c.format) << what;
    EXPECT_EQ(parsed.file, c.file) << what;
  }
}

TEST(ParseArguments, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no command"},
      {{"--json"}, "no command"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"List"}, "unknown command List"},
      {{"list", "--verbose"}, "unknown option --verbose"},
      {{"list", "Reddit"}, "list takes no argument: Reddit"},
      {{"block"}, "block needs the name"},
      {{"unblock", "--json"}, "unblock needs the name"},
      {{"block-all", "Reddit"}, "takes no argument"},
      {{"export", "r.csv"}, "needs --format"},
      {{"export", "--format", "pdf", "r.pdf"}, "unknown report format pdf"},
      {{"export", "--format", "csv"}, "export needs one file"},
      {{"export", "--format", "csv", "a", "b"}, "export needs one file"},
      {{"list", "--format", "csv"}, "--format belongs to export"},
      {{"verify", "--no-verify"}, "--no-verify belongs"},
      {{"restore", "--no-verify"}, "--no-verify belongs"},
      {{"adopt", "--yes"}, "--yes belongs to restore"},
      {{"list", "--password-file"}, "needs a value"},
  };
  for (const Case& c : cases) {
    Arguments parsed;
    std::string error;
    EXPECT_FALSE(cli::ParseArguments(c.args, parsed, error)) << ::testing::PrintToString(c.args);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(HelpText, DocumentsEveryCommandOptionAndExitCode) {
  const std::string help = cli::HelpText();
  for (const char* word :
       {"\n  list ", "\n  block NAME", "\n  unblock NAME", "\n  block-all ", "\n  unblock-all ",
        "\n  apply ", "\n  verify ", "\n  status ", "\n  export --format html|csv|xml|json FILE",
        "\n  adopt ", "\n  remove-section ", "\n  restore ", "\n  --yes ", "\n  --json ",
        "\n  --password-file FILE", "\n  --no-verify ", "\n  -h, --help ", "\n  --version "}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  for (int code : {0, 1, 64, 65, 66, 73, 74, 75, 77}) {
    EXPECT_NE(help.find("\n  " + std::to_string(code) + " "), std::string::npos) << code;
  }
}

TEST(WebsiteNames, MatchIgnoringCaseAndOfferTheCloseOnes) {
  WebsiteTable table(std::vector<WebsiteRow>{
      {{" Reddit", "www.reddit.com", "Not Blocked", "", "7"}, {}},
      {{" YouTube", "www.youtube.com", "Blocked", "", "2"}, {}},
      {{" reddit", "r.example", "Not Blocked", "", "r.example"}, {}},  // a custom one
  });
  EXPECT_EQ(cli::RowsNamed(table, "REDDIT"), (std::vector<int>{0, 2}));
  EXPECT_EQ(cli::RowsNamed(table, "youtube"), (std::vector<int>{1}));
  EXPECT_TRUE(cli::RowsNamed(table, "You Tube").empty());
  EXPECT_TRUE(cli::RowsNamed(table, " Reddit").empty());

  const std::vector<std::string> names = {"Amazon Prime", "Facebook", "Instagram", "Reddit",
                                          "Tinder",       "Tumblr",   "YouTube",   "reddit"};
  struct Case {
    const char* typed;
    std::vector<std::string> close;
  } cases[] = {
      {"Redit", {"Reddit"}},  // one letter left out; the same name in another case once
      {"youtub", {"YouTube"}},
      {"facebok", {"Facebook"}},
      {"Amazon", {"Amazon Prime"}},  // a part of the name
      {"tinder.com", {"Tinder"}},    // the name inside what was typed
      {"Tumbler", {"Tumblr"}},
      {"x", {}},  // too short to hold or be held by anything, too far from everything
      {"Nonesuch", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cli::CloseNames(c.typed, names), c.close) << c.typed;
  }
}
