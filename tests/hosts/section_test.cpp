#include <gtest/gtest.h>

#include <unistd.h>
#include <string>

#include "hosts/section.h"
#include "platform/file.h"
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
  bool exists = GetWindowsHostFilePath(path);
  EXPECT_EQ(path, "/etc/hosts");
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
  EXPECT_EQ(out, "\n0.0.0.0 " + longHost);  // the "www." form would be 1003 characters
}

TEST(HostsSection, Layout) {
  EXPECT_EQ(BuildHostsSection(Lines({"a1", "a2", "b1"})),
            "\n" + kStart + "\n\n0.0.0.0 a1\n0.0.0.0 a2\n0.0.0.0 b1\n\n" + kEnd);
  EXPECT_EQ(BuildHostsSection(""), "\n" + kStart + "\n\n\n" + kEnd);
}

TEST(StripHostsSection, Cases) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"no section", "127.0.0.1 localhost\n::1 localhost\n",
       "127.0.0.1 localhost\n::1 localhost\n"},
      {"section at the end without line end",
       "127.0.0.1 localhost\n\n" + kStart + "\n\n0.0.0.0 a\n\n" + kEnd, "127.0.0.1 localhost\n\n"},
      {"lines after the end marker are kept", "a\n" + kStart + "\nx\n" + kEnd + "\nb\n", "a\nb\n"},
      {"start without end drops the rest", "a\n" + kStart + "\nx\ny\n", "a\n"},
      {"end marker outside a section is kept", "a\n" + kEnd + "\nb\n", "a\n" + kEnd + "\nb\n"},
      {"two sections", "a\n" + kStart + "\nx\n" + kEnd + "\nb\n" + kStart + "\ny\n" + kEnd + "\nc",
       "a\nb\nc"},
      {"marker with other text on the line",
       "a\nfoo " + kStart + " bar\nx\nbaz" + kEnd + "qux\nb\n", "a\nb\n"},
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

TEST(StripHostsSection, TheLineFeedBeforeTheStartMarkerStaysOutside) {
  std::string base = "127.0.0.1 localhost\n";
  std::string written = base + BuildHostsSection(Lines({"a.com"}));
  EXPECT_EQ(StripHostsSection(written), base + "\n");
}

TEST(CopyWithoutHostsSection, CopiesFileToFile) {
  ScratchDir dir;
  std::string hostile = std::string("a\r\n\0\xff\n", 6) + std::string(70000, 'q') + "\n" + kStart +
                        "\n0.0.0.0 x\n\n" + kEnd + "\nlast";
  WriteFileBytes(dir.File("hosts"), hostile);
  auto in = platform::OpenFile(dir.File("hosts"), "rb");
  auto out = platform::OpenFile(dir.File("copy"), "wb");
  ASSERT_EQ(CopyWithoutHostsSection(in.get(), out.get()), 1);
  out.reset();
  EXPECT_EQ(ReadFileBytes(dir.File("copy")), StripHostsSection(hostile));
  EXPECT_EQ(ReadFileBytes(dir.File("copy")),
            std::string("a\r\n\0\xff\n", 6) + std::string(70000, 'q') + "\nlast");
}

TEST(CopyWithoutHostsSection, AFailedWriteIsAFailure) {
  auto in = platform::OpenFile("/etc/hostname", "rb");
  auto full = platform::OpenFile("/dev/full", "wb");
  if (!in || !full) {
    GTEST_SKIP() << "needs /etc/hostname and /dev/full";
  }
  EXPECT_EQ(CopyWithoutHostsSection(in.get(), full.get()), 0);
  EXPECT_EQ(CopyWithoutHostsSection(nullptr, full.get()), 0);
}
