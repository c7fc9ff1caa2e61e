#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/hosts/section.h"
#include "core/platform/config.h"
#include "scratch_dir.h"

namespace {

const std::string kStart(kSectionStartMarker);
const std::string kEnd(kSectionEndMarker);

std::string Lines(std::initializer_list<const char*> hosts) {
  std::string out;
  for (const char* h : hosts) {
    out += "\n0.0.0.0 ";
    out += h;
  }
  return out;
}

}  // namespace

TEST(HostsFilePath, IsTheSystemHostsFile) {
  std::string path = "stale";
  bool exists = GetHostsFilePath(path);
  EXPECT_EQ(path, "/etc/hosts");
  EXPECT_EQ(exists, access("/etc/hosts", F_OK) == 0);
}

TEST(BuildCustomEntryLines, ExtraWwwLineRules) {
  struct Case {
    const char* list;
    std::string lines;
  } cases[] = {
      {"example.com", Lines({"example.com", "www.example.com"})},
      {"example.com,mail.example.com",
       Lines({"example.com", "mail.example.com", "www.example.com"})},
      {"mail.example.com,example.com", Lines({"mail.example.com", "example.com"})},
      {"www.example.com,example.com,mail.example.com",
       Lines({"www.example.com", "example.com", "mail.example.com"})},
      {"www.example.com,example.com", Lines({"www.example.com", "example.com", "example.com"})},
      {"example.com,www.example.com", Lines({"example.com", "www.example.com", "example.com"})},
      {"EXAMPLE.COM", Lines({"example.com", "www.example.com"})},
      // Only a token that starts with "www." gives its bare form; "www" inside a label does not.
      {"a.com,shopwww.a.com", Lines({"a.com", "shopwww.a.com", "www.a.com"})},
      {"mywww.example.org", Lines({"mywww.example.org"})},
      {"mywww.org", Lines({"mywww.org", "www.mywww.org"})},
      {"a.com,xywww.a.com,www.a.com,", Lines({"a.com", "xywww.a.com", "www.a.com", "a.com"})},
      // "www." alone (refused when typed) never gives a line without a host.
      {"www.", Lines({"www."})},
      // Empty items are skipped, blanks are trimmed, a blank token ends the list.
      {",, a.com ,,\tb.com,", Lines({"a.com", "b.com", "www.a.com"})},
      {"a.com,  ,b.com", Lines({"a.com", "www.a.com"})},
      {"   ", ""},
      {"", ""},
      {"localhost", Lines({"localhost", "www.localhost"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    std::string out;
    BuildCustomEntryLines(c.list, out);
    EXPECT_EQ(out, c.lines);
  }
}

TEST(BuildCustomEntryLines, AppendsToWhatIsThere) {
  std::string out = "\n0.0.0.0 before";
  BuildCustomEntryLines("a.com", out);
  EXPECT_EQ(out, "\n0.0.0.0 before" + Lines({"a.com", "www.a.com"}));
}

TEST(BuildCustomEntryLines, ALineThatWouldNotFitItsBufferIsLeftOutNotCut) {
  std::string longHost = std::string(987, 'a') + ".com";  // 991 + 8 = 999: fits
  std::string out;
  BuildCustomEntryLines(longHost, out);
  EXPECT_EQ(out, "\n0.0.0.0 " + longHost);  // the "www." form would be 1003 characters
}

TEST(HostsSection, Layout) {
  const std::string lines = Lines({"a1", "a2", "b1"});
  EXPECT_EQ(BuildHostsSection(lines, {.blockIPv6 = false}),
            kStart + "\n\n0.0.0.0 a1\n0.0.0.0 a2\n0.0.0.0 b1\n\n" + kEnd + "\n");
  EXPECT_EQ(
      BuildHostsSection(lines),
      kStart + "\n\n0.0.0.0 a1\n:: a1\n0.0.0.0 a2\n:: a2\n0.0.0.0 b1\n:: b1\n\n" + kEnd + "\n");
  EXPECT_EQ(BuildHostsSection(""), kStart + "\n\n\n" + kEnd + "\n");
}

TEST(HostsSection, TheIPv6LinesFollowTheInstallationsSetting) {
  struct Case {
    const char* conf;
    bool blockIPv6;
  } cases[] = {{"", true},
               {"blockIPv6 = true", true},
               {"blockIPv6 = FALSE", false},
               {"[hosts]\nblockIPv6=no", false},
               {"blockIPv6 = off", false},
               {"blockIPv6 = 0", false},
               {"blockIPv6 = maybe", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conf);
    platform::SetProgramConfig(platform::Config::FromText(c.conf));
    EXPECT_EQ(ProgramSectionOptions().blockIPv6, c.blockIPv6);
  }
  platform::SetProgramConfig(platform::Config());
}

TEST(StripHostsSection, Cases) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"no section", "127.0.0.1 localhost\n::1 localhost\n",
       "127.0.0.1 localhost\n::1 localhost\n"},
      {"the empty line before the start marker goes with the section",
       "127.0.0.1 localhost\n\n" + kStart + "\n\n0.0.0.0 a\n\n" + kEnd, "127.0.0.1 localhost\n"},
      {"only one empty line goes", "a\n\n\n" + kStart + "\n" + kEnd + "\n", "a\n\n"},
      {"a section at the very start", "\n" + kStart + "\n" + kEnd + "\nb\n", "b\n"},
      {"an empty CR LF line goes too", "a\r\n\r\n" + kStart + "\n" + kEnd + "\n", "a\r\n"},
      {"only one empty CR LF line goes", "a\r\n\r\n\r\n" + kStart + "\r\n" + kEnd + "\r\n",
       "a\r\n\r\n"},
      {"a CR LF that ends a line of text is no empty line", "a\r\r\n" + kStart + "\n" + kEnd + "\n",
       "a\r\r\n"},
      {"an empty CR LF line at the very start", "\r\n" + kStart + "\n" + kEnd + "\nb\n", "b\n"},
      {"lines after the end marker are kept", "a\n" + kStart + "\nx\n" + kEnd + "\nb\n", "a\nb\n"},
      {"a line glued to the end marker is kept as a line",
       "a\n\n" + kStart + "\n\n" + kEnd + "192.0.2.50 printer.lan\n10.0.0.1 nas\n",
       "a\n192.0.2.50 printer.lan\n10.0.0.1 nas\n"},
      {"a glued line at the very end", "a\n\n" + kStart + "\n" + kEnd + " 192.0.2.50 printer.lan",
       "a\n 192.0.2.50 printer.lan"},
      {"blanks after the end marker are not", "a\n" + kStart + "\n" + kEnd + " \t\r\nb\n",
       "a\nb\n"},
      {"a start marker without an end marker takes only its own line", "a\n" + kStart + "\nx\ny\n",
       "a\nx\ny\n"},
      {"... with the empty line before it and the text on its line",
       "a\n\nfoo " + kStart + " bar\nx\n", "a\nx\n"},
      {"... also when an end marker follows it on its own line",
       "a\n" + kStart + " " + kEnd + "\nx\n", "a\nx\n"},
      {"... and after a whole section",
       "a\n" + kStart + "\ns\n" + kEnd + "\nb\n" + kStart + "\nc\n", "a\nb\nc\n"},
      {"a start marker glued to an end marker begins the next section",
       "a\n" + kStart + "\nx\n" + kEnd + kStart + "\ny\n" + kEnd + "\nb\n", "a\nb\n"},
      {"... and without an end marker after it only the glued text goes",
       "a\n" + kStart + "\nx\n" + kEnd + " glued " + kStart + " too\nb\nc", "a\nb\nc"},
      {"end marker outside a section is kept", "a\n" + kEnd + "\nb\n", "a\n" + kEnd + "\nb\n"},
      {"two sections",
       "a\n" + kStart + "\nx\n" + kEnd + "\nb\n\n" + kStart + "\ny\n" + kEnd + "\nc", "a\nb\nc"},
      {"marker with other text on the line", "a\nfoo " + kStart + " bar\nx\nbaz" + kEnd + "\nb\n",
       "a\nb\n"},
      {"marker in other letter case is not a marker",
       "a\n# ***** KORVANE HOSTGARDE START (DO NOT REMOVE) ***** #\nb\n",
       "a\n# ***** KORVANE HOSTGARDE START (DO NOT REMOVE) ***** #\nb\n"},
      {"CR LF line ends pass through", "a\r\n" + kStart + "\r\nx\r\n" + kEnd + "\r\nb\r\n",
       "a\r\nb\r\n"},
      {"a last line without a line end", "a\nb", "a\nb"},
      {"NUL bytes and bytes above 127",
       std::string("a\0b\n\xff\xfe\x80 caf\xc3\xa9\n", 14) + kStart + "\n" + kEnd +
           std::string("\n\0tail", 6),
       std::string("a\0b\n\xff\xfe\x80 caf\xc3\xa9\n\0tail", 19)},
      {"empty file", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StripHostsSection(c.in), c.out);
  }
  // A text of no bytes at all (no pointer either), as a default view hands it on.
  EXPECT_EQ(StripHostsSection(std::string_view()), "");
}

TEST(FindHostsSections, TheSectionsAsTheyAreTakenOut) {
  const std::string built = BuildHostsSection(Lines({"a.example"}));
  struct Case {
    const char* what;
    std::string in;
    std::vector<std::string> sections;
  } cases[] = {
      {"none", "127.0.0.1 localhost\n", {}},
      {"one as written", ComposeHostsFile("127.0.0.1 localhost\n", built), {built}},
      {"two, the second without its line end",
       "a\n" + kStart + "\nx\n" + kEnd + "\nb\n" + kStart + "\n" + kEnd,
       {kStart + "\nx\n" + kEnd + "\n", kStart + "\n" + kEnd}},
      {"text glued to the end marker is not the section's",
       kStart + "\n" + kEnd + "192.0.2.5 nas\n",
       {kStart + "\n" + kEnd}},
      {"blanks after the end marker are",
       kStart + "\n" + kEnd + " \t\nb\n",
       {kStart + "\n" + kEnd + " \t\n"}},
      {"a start marker without an end marker is its line alone",
       "a\n" + kStart + "\nx\n",
       {kStart + "\n"}},
      {"a start marker glued to an end marker",
       kStart + "\n" + kEnd + kStart + "\nx\n" + kEnd + "\nb\n",
       {kStart + "\n" + kEnd, kStart + "\nx\n" + kEnd + "\n"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string_view> found = FindHostsSections(c.in);
    EXPECT_EQ(std::vector<std::string>(found.begin(), found.end()), c.sections) << c.what;
  }
}

TEST(StripHostsSection, VeryLongLinesPassThroughWhole) {
  std::string longLine(20000, 'x');
  longLine[4999] = '#';
  std::string text =
      longLine + "\n" + kStart + "\n" + std::string(12000, 'y') + "\n" + kEnd + "\n" + longLine;
  EXPECT_EQ(StripHostsSection(text), longLine + "\n" + longLine);

  // A marker far into a long line still makes the whole line a marker line.
  std::string markerLate = std::string(9000, 'z') + kStart + "\nx\n" + kEnd + "\nkept\n";
  EXPECT_EQ(StripHostsSection(markerLate), "kept\n");
}

// The section owns exactly one empty line before its start marker: writing the same table again
// gives the same bytes, and lines that other programs append stay, with no empty lines piling up.
TEST(ComposeHostsFile, RewritingIsStableAndAppendedLinesStayLines) {
  const std::string section = BuildHostsSection(Lines({"a.com", "www.a.com"}));
  struct Case {
    const char* what;
    std::string start;
    std::string first;  // the file after the first write
  } cases[] = {
      {"line end at the end", "127.0.0.1 localhost\n", "127.0.0.1 localhost\n\n" + section},
      {"an empty line at the end", "a\n\n", "a\n\n\n" + section},
      {"CR LF line ends", "127.0.0.1 localhost\r\n", "127.0.0.1 localhost\r\n\n" + section},
      {"no line end at the end", "127.0.0.1 localhost", "127.0.0.1 localhost\n\n" + section},
      {"empty file", "", "\n" + section},
      {"written by the earlier version (no line end after the end marker)",
       "a\n\n" + kStart + "\n\n0.0.0.0 old.com\n\n" + kEnd, "a\n\n" + section},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = ComposeHostsFile(c.start, section);
    EXPECT_EQ(file, c.first);
    EXPECT_EQ(ComposeHostsFile(file, section), file);
    std::string appended;
    for (int round = 0; round < 5; ++round) {
      const std::string line =
          "192.0.2." + std::to_string(round) + " printer" + std::to_string(round) + ".lan\n";
      appended += line;
      file = ComposeHostsFile(file + line, section);
    }
    EXPECT_EQ(file, StripHostsSection(c.first) + appended + "\n" + section);
  }
}

namespace {

// The user's lines of a hosts file: the names that appear in it (each only once), in order.
std::vector<std::string> UserNames(std::string_view text) {
  std::vector<std::string> names;
  size_t at = 0;
  while ((at = text.find(".user", at)) != std::string_view::npos) {
    size_t begin = text.find_last_of(" \n", at) + 1;
    names.emplace_back(text.substr(begin, at + 5 - begin));
    at += 5;
  }
  return names;
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      out += '\r';
    }
    out += text[i];
  }
  return out;
}

}  // namespace

// Files whose markers are out of order or glued together: the rewrite writes one section, keeps
// every line of the user's outside it, and a second rewrite changes nothing. A start marker
// kept as a line would pair with the end marker of the section written behind it.
TEST(ComposeHostsFile, AStrayStartMarkerNeverTakesTheUsersLines) {
  const std::string section = BuildHostsSection(Lines({"a.com"}));
  struct Case {
    const char* what;
    std::string start;
    std::string kept;  // the user's lines that the rewrite keeps
  } cases[] = {
      {"a start marker glued to an end marker, no end marker after it",
       kStart + "\n\n" + kEnd + kStart + "\n10.0.0.1 nas.user\n10.0.0.2 tv.user\n",
       "10.0.0.1 nas.user\n10.0.0.2 tv.user\n"},
      {"the same with text around the glued start marker",
       "127.0.0.1 lo.user\n" + kStart + "\n" + kEnd + " x " + kStart + " y\n10.0.0.1 nas.user",
       "127.0.0.1 lo.user\n10.0.0.1 nas.user\n"},
      {"a start marker left behind, lines after it",
       "127.0.0.1 lo.user\n\n" + kStart + "\n0.0.0.0 ads.user\n10.0.0.1 nas.user\n",
       "127.0.0.1 lo.user\n0.0.0.0 ads.user\n10.0.0.1 nas.user\n"},
      {"two start markers left behind",
       kStart + "\n10.0.0.1 a.user\n" + kStart + "\n10.0.0.2 b.user\n",
       "10.0.0.1 a.user\n10.0.0.2 b.user\n"},
      {"an end marker before the start marker",
       kEnd + "\n10.0.0.1 a.user\n" + kStart + "\n10.0.0.2 b.user\n",
       kEnd + "\n10.0.0.1 a.user\n10.0.0.2 b.user\n"},
      {"a whole section, then a start marker left behind",
       "10.0.0.1 a.user\n\n" + kStart + "\n\n0.0.0.0 old.com\n\n" + kEnd + "\n10.0.0.2 b.user\n" +
           kStart + "\r\n10.0.0.3 c.user\r\n",
       "10.0.0.1 a.user\n10.0.0.2 b.user\n10.0.0.3 c.user\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first = ComposeHostsFile(c.start, section);
    EXPECT_EQ(first, c.kept + "\n" + section);
    EXPECT_EQ(ComposeHostsFile(first, section), first);
  }
}

// Every file of up to five lines made of markers, glued markers, the user's lines and empty
// lines, with LF or CR LF line ends, with and without a line end at the end. A line of the user's
// that no start marker before it and end marker after it enclose stays through two rewrites; the
// rewritten file holds the section once, and writing it again changes nothing.
TEST(ComposeHostsFile, NoMixOfMarkersTakesALineThatNoSectionEncloses) {
  const std::string section = BuildHostsSection(Lines({"a.com"}));
  constexpr int kKinds = 7;
  constexpr int kMostLines = 5;
  const auto piece = [&](int kind, int n) {
    const std::string user = "10.0.0." + std::to_string(n) + " h" + std::to_string(n) + ".user";
    switch (kind) {
      case 0:
        return user;
      case 1:
        return "0.0.0.0 z" + std::to_string(n) + ".user";  // a blocklist's line
      case 2:
        return std::string();
      case 3:
        return kStart;
      case 4:
        return kEnd;
      case 5:
        return kEnd + user;  // appended to an end marker without a line end
      default:
        return kEnd + kStart;
    }
  };
  int files = 0;
  for (int count = 0; count <= kMostLines; ++count) {
    int combinations = 1;
    for (int i = 0; i < count; ++i) {
      combinations *= kKinds;
    }
    for (int code = 0; code < combinations; ++code) {
      for (const char* eol : {"\n", "\r\n"}) {
        for (const bool lastEnded : {true, false}) {
          std::string text;
          int rest = code;
          for (int i = 0; i < count; ++i) {
            text += piece(rest % kKinds, i);
            rest /= kKinds;
            if (i + 1 < count || lastEnded) {
              text += eol;
            }
          }
          ++files;
          // The user's names that some start marker before them and end marker after them
          // enclose may go with a section; every other one must stay.
          std::vector<std::string> mustStay;
          for (const std::string& name : UserNames(text)) {
            const size_t at = text.find(name);
            const size_t startBefore = text.rfind(kStart, at);
            const bool enclosed =
                startBefore != std::string::npos && text.find(kEnd, at) != std::string::npos;
            if (!enclosed) {
              mustStay.push_back(name);
            }
          }
          const std::string once = ComposeHostsFile(text, section);
          const std::string twice = ComposeHostsFile(once, section);
          const std::vector<std::string_view> sections = FindHostsSections(twice);
          const std::vector<std::string> kept = UserNames(twice);
          for (const std::string& name : mustStay) {
            ASSERT_NE(std::find(kept.begin(), kept.end(), name), kept.end())
                << name << " lost from:\n"
                << text << "\nafter two rewrites:\n"
                << twice;
          }
          ASSERT_EQ(twice, once) << "rewriting again changed:\n" << text;
          ASSERT_EQ(sections.size(), 1u) << text;
          ASSERT_EQ(sections.front(), section) << text;
        }
      }
    }
  }
  EXPECT_EQ(files, 4 * (1 + 7 + 49 + 343 + 2401 + 16807));
}

// A file saved with CR LF line ends (an editor, a file copied from elsewhere) holds the section's
// empty line as CR LF: it is still the section's own, so the rewrite does not keep it as a line
// of the user's. Writing twice gives the same bytes, and rewrites between which an editor saves
// the file with CR LF again do not make it grow.
TEST(ComposeHostsFile, ACrLfFileGainsNoEmptyLines) {
  const std::string section = BuildHostsSection(Lines({"a.com", "www.a.com"}));
  const std::string crlfSection = WithCrLf(section);
  struct Case {
    const char* what;
    std::string start;
    std::string first;
  } cases[] = {
      {"the empty line before the section", "127.0.0.1 localhost\r\n\r\n" + crlfSection,
       "127.0.0.1 localhost\r\n\n" + section},
      {"an empty line of the user's before that", "a\r\n\r\n\r\n" + crlfSection,
       "a\r\n\r\n\n" + section},
      {"the section at the very start", "\r\n" + crlfSection + "b\r\n", "b\r\n\n" + section},
      {"two sections", "a\r\n\r\n" + crlfSection + "b\r\n\r\n" + crlfSection,
       "a\r\nb\r\n\n" + section},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = ComposeHostsFile(c.start, section);
    EXPECT_EQ(file, c.first);
    EXPECT_EQ(ComposeHostsFile(file, section), file);
    for (int round = 0; round < 10; ++round) {
      file = ComposeHostsFile(WithCrLf(file), section);
      ASSERT_EQ(file, c.first) << "round " << round;
    }
  }
}
