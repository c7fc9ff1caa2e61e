/*
 * Checks the text side of the hosts section on strings in memory: turning a typed list into entry
 * lines, wrapping these in markers, and finding, removing and replacing sections in a file's text.
 * The steps build on each other: BuildCustomDNSLines yields lines, BuildHostsSection wraps such
 * lines, and ComposeHostsFile puts the result behind the foreign text after dropping an older
 * section. Most tests walk a table of inputs and exact expected bytes. The program configuration
 * is state shared by the whole process, so the test that changes it puts the default back.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <string>

#include "hosts/section.h"
#include "platform/config.h"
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
  // The old value shows that the path is replaced, not appended to.
  std::string path = "stale";
  bool exists = GetWindowsHostFilePath(path);
  EXPECT_EQ(path, "/etc/hosts");
  // Compared with access, so the test also holds on a machine that has no hosts file.
  EXPECT_EQ(exists, access("/etc/hosts", F_OK) == 0);
}

TEST(BuildCustomDNSLines, ExtraWwwLineRules) {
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
    // Needs a new string for each case, because the function appends to what it is given.
    std::string out;
    BuildCustomDNSLines(c.list, out);
    EXPECT_EQ(out, c.lines);
  }
}

TEST(BuildCustomDNSLines, AppendsToWhatIsThere) {
  std::string out = "\n0.0.0.0 before";
  BuildCustomDNSLines("a.com", out);
  EXPECT_EQ(out, "\n0.0.0.0 before" + Lines({"a.com", "www.a.com"}));
}

TEST(BuildCustomDNSLines, ALineThatWouldNotFitItsBufferIsLeftOutNotCut) {
  std::string longHost = std::string(987, 'a') + ".com";  // 991 + 8 = 999: fits
  std::string out;
  BuildCustomDNSLines(longHost, out);
  // Leaving out the extra line does not affect the plain one, which is still written whole. The
  // prefix counts towards the length but the leading line end does not; lengths from 1000 to 1002
  // are not pinned down here.
  EXPECT_EQ(out, "\n0.0.0.0 " + longHost);  // the "www." form would be 1003 characters
}

TEST(HostsSection, Layout) {
  const std::string lines = Lines({"a1", "a2", "b1"});
  // The line end after the start marker and the one that opens the first entry together make the
  // empty line at the top. Two more follow the last entry, which makes the empty line at the
  // bottom.
  EXPECT_EQ(BuildHostsSection(lines, {.blockIPv6 = false}),
            kStart + "\n\n0.0.0.0 a1\n0.0.0.0 a2\n0.0.0.0 b1\n\n" + kEnd + "\n");
  // Without options the IPv6 lines are on, and each one directly follows the IPv4 line of the same
  // host.
  EXPECT_EQ(
      BuildHostsSection(lines),
      kStart + "\n\n0.0.0.0 a1\n:: a1\n0.0.0.0 a2\n:: a2\n0.0.0.0 b1\n:: b1\n\n" + kEnd + "\n");
  // With no entries, one line end from the top and two from the bottom remain, so three stand
  // between the markers.
  EXPECT_EQ(BuildHostsSection(""), kStart + "\n\n\n" + kEnd + "\n");
}

// IPv6 blocking stays on unless the value is a recognised "no": a missing key and the unknown word
// "maybe" both give true. Letter case does not matter, and the key is accepted with or without the
// [hosts] heading.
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
    // Replaces the configuration of the whole process; the options asked for on the next line must
    // already reflect it.
    platform::SetProgramConfig(platform::Config::FromText(c.conf));
    EXPECT_EQ(ProgramSectionOptions().blockIPv6, c.blockIPv6);
  }
  // Without this, later tests would run with the last case's configuration. The loop uses EXPECT,
  // so a failed case still gets here.
  platform::SetProgramConfig(platform::Config());
}

// A marker anywhere in a line makes it a marker line, and the text before the marker goes with it;
// after an end marker, blanks go too but other text stays as a line. One empty LF line before the
// section is removed, so "a\n\n\n" keeps "a\n\n". The case with NUL bytes gives explicit lengths,
// because a plain literal would stop at the first NUL: 14 bytes before the section and 5 after it
// make 19, as the line end behind the end marker is dropped.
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
      {"an empty CR LF line is not ours", "a\r\n\r\n" + kStart + "\n" + kEnd + "\n", "a\r\n\r\n"},
      {"lines after the end marker are kept", "a\n" + kStart + "\nx\n" + kEnd + "\nb\n", "a\nb\n"},
      {"a line glued to the end marker is kept as a line",
       "a\n\n" + kStart + "\n\n" + kEnd + "192.0.2.50 printer.lan\n10.0.0.1 nas\n",
       "a\n192.0.2.50 printer.lan\n10.0.0.1 nas\n"},
      {"a glued line at the very end", "a\n\n" + kStart + "\n" + kEnd + " 192.0.2.50 printer.lan",
       "a\n 192.0.2.50 printer.lan"},
      {"blanks after the end marker are not", "a\n" + kStart + "\n" + kEnd + " \t\r\nb\n",
       "a\nb\n"},
      {"start without end drops the rest", "a\n" + kStart + "\nx\ny\n", "a\n"},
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
}

// A found section runs from its start marker through the blanks and line end after its end marker.
// The empty line before it is not included, although StripHostsSection removes that line as well:
// the composed file gives back exactly the built section.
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
      {"a missing end marker runs to the end", "a\n" + kStart + "\nx\n", {kStart + "\nx\n"}},
  };
  for (const auto& c : cases) {
    // The views own no bytes, so they are copied into strings for the comparison while the input
    // is still alive.
    const std::vector<std::string_view> found = FindHostsSections(c.in);
    EXPECT_EQ(std::vector<std::string>(found.begin(), found.end()), c.sections) << c.what;
  }
}

TEST(StripHostsSection, VeryLongLinesPassThroughWhole) {
  std::string longLine(20000, 'x');
  // A # deep inside a foreign line must not change how that line is treated.
  longLine[4999] = '#';
  std::string text =
      longLine + "\n" + kStart + "\n" + std::string(12000, 'y') + "\n" + kEnd + "\n" + longLine;
  EXPECT_EQ(StripHostsSection(text), longLine + "\n" + longLine);

  // A marker far into a long line still makes the whole line a marker line.
  std::string markerLate = std::string(9000, 'z') + kStart + "\nx\n" + kEnd + "\nkept\n";
  // The 9000 characters before the marker disappear with it, so just the line after the section is
  // left.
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
    // The second write removes the section with its one empty line and adds both again, so nothing
    // grows.
    EXPECT_EQ(ComposeHostsFile(file, section), file);
    std::string appended;
    for (int round = 0; round < 5; ++round) {
      const std::string line =
          "192.0.2." + std::to_string(round) + " printer" + std::to_string(round) + ".lan\n";
      appended += line;
      // The new line lands behind the section, as if another program had appended it. Composing
      // moves it in front, so the section is last again before the next round.
      file = ComposeHostsFile(file + line, section);
    }
    // Starts from the stripped first write and not from the original text, because a missing line
    // end has been added by then. All five lines follow in the order they were appended, with a
    // single empty line before the section and none between them.
    EXPECT_EQ(file, StripHostsSection(c.first) + appended + "\n" + section);
  }
}
