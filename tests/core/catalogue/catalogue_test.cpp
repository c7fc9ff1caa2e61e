/*
 * Pins down the built-in website catalogue and the functions that look entries up by name. The
 * CatalogueTable tests walk the table itself, comparing it with kExpected by index and checking
 * the form of its lines through small host name helpers. The CatalogueLookup tests then ask by
 * name and hold the returned text against the same table, so they rest on the table being right. A
 * change to the catalogue's data has to be repeated in kExpected and, where it applies, in the
 * totals and the tests of single entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/ascii.h"
#include "core/catalogue/catalogue.h"

namespace {

constexpr std::string_view kPrefix = "0.0.0.0 ";
constexpr std::string_view kWww = "www.";

// One row describes the catalogue entry at the same index, so the order of the rows matters as
// much as their values.
struct ExpectedEntry {
  const char* name;
  size_t lines;
  size_t related;  // lines naming a domain other than the main domain and its subdomains
};

// The catalogue in index order.
const ExpectedEntry kExpected[kBuiltinSiteCount] = {
    {"Facebook", 67, 3},  {"Twitter", 19, 0},     {"YouTube", 9, 1},
    {"Pinterest", 46, 0}, {"Instagram", 5, 0},    {"Reddit", 6, 0},
    {"TikTok", 8, 0},     {"Tinder", 4, 0},       {"Twitch", 12, 0},
    {"Netflix", 12, 0},   {"Linkedin", 23, 0},    {"WhatsApp", 18, 0},
    {"Myspace", 5, 0},    {"Tumblr", 11, 0},      {"VK", 5, 0},
    {"Flickr", 6, 0},     {"Meetup", 6, 0},       {"QQ & QZone", 18, 0},
    {"Snapchat", 10, 0},  {"Tagged", 5, 0},       {"Crunchyroll", 6, 0},
    {"Coinbase", 14, 0},  {"BuzzFeed", 10, 0},    {"Hulu", 17, 0},
    {"Vimeo", 8, 0},      {"Amazon Prime", 2, 0}, {"Disney+ Hotstar", 13, 1},
    {"Bet365", 14, 0},    {"Miniclip", 5, 0},     {"MSN Games", 1, 0},
};

std::string_view HostOf(std::string_view line) {
  return line.substr(kPrefix.size());
}

bool EndsWith(std::string_view text, std::string_view tail) {
  // The sizes are compared first because the subtraction is unsigned and would wrap for a tail
  // longer than the text.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// True only for names strictly below the domain, compared with regard to case. For "a.com",
// "m.a.com" passes: 7 > 6, and the character at 7 - 5 - 1 = 1 is the dot. "bba.com" has a "b"
// there and fails, and "a.com" itself is too short.
bool IsSubdomainOf(std::string_view host, std::string_view domain) {
  return host.size() > domain.size() + 1 && EndsWith(host, domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

bool HasUpperCase(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

// For use with names known to be in the catalogue. A missing name gives -1, which becomes a huge
// index that at() refuses, so the test fails instead of reading outside the table.
const BuiltinSite& Site(const char* name) {
  return WebsiteCatalogue().at(static_cast<size_t>(FindBuiltinSite(name)));
}

// Undoes the form in which the lookup returns an entry, a line feed before each line. "\na\nbc" is
// cut at positions 0 and 2 into "a" and "bc"; an empty text gives no lines, and a feed at the very
// end would add an empty one. A text that does not start with a feed is reported, but splitting
// goes on.
std::vector<std::string> SplitLeadingFeeds(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    EXPECT_EQ(text[pos], '\n');
    size_t next = text.find('\n', pos + 1);
    if (next == std::string::npos) {
      next = text.size();
    }
    lines.push_back(text.substr(pos + 1, next - pos - 1));
    pos = next;
  }
  return lines;
}

TEST(CatalogueTable, NamesAndLineCountsInIndexOrder) {
  const auto& table = WebsiteCatalogue();
  size_t total = 0;
  std::set<std::string> lowerNames;
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(kExpected[i].name);
    EXPECT_STREQ(table[i].name, kExpected[i].name);
    EXPECT_EQ(table[i].lines.size(), kExpected[i].lines);
    EXPECT_EQ(FindBuiltinSite(kExpected[i].name), static_cast<int>(i));
    EXPECT_LE(std::string_view(table[i].name).size(), 99u);
    // The lookup ignores case, so two names that differ only in case would leave one of them out
    // of reach. insert reports false for the second.
    EXPECT_TRUE(lowerNames.insert(ToLowerAscii(table[i].name)).second);
    total += table[i].lines.size();
  }
  EXPECT_EQ(table.size(), 30u);
  // The sum of the lines column in kExpected; a line added to an entry changes both.
  EXPECT_EQ(total, 385u);
}

TEST(CatalogueTable, EveryLineIsAZeroAddressHostEntry) {
  for (const BuiltinSite& site : WebsiteCatalogue()) {
    SCOPED_TRACE(site.name);
    // Stops the test here if an entry is empty; the tests below read lines[0] without asking.
    ASSERT_FALSE(site.lines.empty());
    for (std::string_view line : site.lines) {
      SCOPED_TRACE(line);
      EXPECT_LE(line.size(), 99u);
      // An ASSERT, since HostOf is only meaningful once the prefix is known to be there.
      ASSERT_TRUE(line.starts_with(kPrefix));
      std::string_view host = HostOf(line);
      EXPECT_TRUE(std::all_of(host.begin(), host.end(), IsHostChar));
      EXPECT_NE(host.find('.'), std::string_view::npos);
      EXPECT_FALSE(host.starts_with(".") || host.ends_with(".") || host.starts_with("-"));
      EXPECT_EQ(host.find(".."), std::string_view::npos);
    }
  }
}

// First line "www." + main domain, second line the bare main domain, the rest subdomains of it
// apart from the few related domains an entry names.
TEST(CatalogueTable, LinesFollowTheWwwBareSubdomainShape) {
  for (size_t i = 0; i < kBuiltinSiteCount; ++i) {
    const BuiltinSite& site = WebsiteCatalogue()[i];
    const std::string name = site.name;
    SCOPED_TRACE(name);
    if (name == "MSN Games") {
      continue;  // checked on its own below
    }
    std::string_view first = HostOf(site.lines[0]);
    ASSERT_TRUE(first.starts_with(kWww));
    std::string_view main = first.substr(kWww.size());
    // Index of the first line after the fixed ones: 2 normally, and 1 for Coinbase, which has no
    // bare line to step over.
    size_t rest = 1;
    if (name != "Coinbase") {
      ASSERT_GE(site.lines.size(), 2u);
      EXPECT_EQ(HostOf(site.lines[1]), main);
      rest = 2;
    }
    size_t related = 0;
    for (size_t k = rest; k < site.lines.size(); ++k) {
      std::string_view host = HostOf(site.lines[k]);
      // The bare domain may stand only in its own place; a second one further down would otherwise
      // be counted as a related domain.
      EXPECT_NE(host, main) << host;
      if (!IsSubdomainOf(host, main)) {
        ++related;
      }
    }
    EXPECT_EQ(related, kExpected[i].related);
  }
}

TEST(CatalogueTable, CoinbaseHasNoBareDomainLine) {
  const BuiltinSite& site = Site("Coinbase");
  std::string_view main = HostOf(site.lines[0]).substr(kWww.size());
  for (size_t k = 1; k < site.lines.size(); ++k) {
    // A domain is not a subdomain of itself, so this also proves that no line holds the bare
    // domain.
    EXPECT_TRUE(IsSubdomainOf(HostOf(site.lines[k]), main)) << site.lines[k];
  }
}

// The short domain, a messaging host under that short domain, and the messaging service's own.
TEST(CatalogueTable, FacebookRelatedDomainsIncludeASubdomainOfAnother) {
  const BuiltinSite& site = Site("Facebook");
  std::string_view main = HostOf(site.lines[1]);
  std::vector<std::string_view> related;
  for (std::string_view line : site.lines) {
    std::string_view host = HostOf(line);
    if (host != main && !IsSubdomainOf(host, main)) {
      related.push_back(host);
    }
  }
  ASSERT_EQ(related.size(), 3u);
  int nested = 0;
  for (std::string_view a : related) {
    for (std::string_view b : related) {
      // Tries all ordered pairs, including each host with itself, which adds 0. With a.com,
      // m.a.com and b.com only the pair (m.a.com, a.com) counts, giving 1.
      nested += IsSubdomainOf(a, b) ? 1 : 0;
    }
  }
  EXPECT_EQ(nested, 1);
}

TEST(CatalogueTable, AmazonPrimeIsOneDomainInWwwAndBareForm) {
  const BuiltinSite& site = Site("Amazon Prime");
  ASSERT_EQ(site.lines.size(), 2u);
  EXPECT_EQ(std::string(HostOf(site.lines[0])),
            std::string(kWww) + std::string(HostOf(site.lines[1])));
}

TEST(CatalogueTable, MsnGamesIsOneSubdomainWithoutWww) {
  const BuiltinSite& site = Site("MSN Games");
  ASSERT_EQ(site.lines.size(), 1u);
  std::string_view host = HostOf(site.lines[0]);
  EXPECT_FALSE(host.starts_with(kWww));
  EXPECT_EQ(std::count(host.begin(), host.end(), '.'), 2);
}

TEST(CatalogueTable, OnlyBuzzFeedUsesUpperCaseAndInEveryLine) {
  for (const BuiltinSite& site : WebsiteCatalogue()) {
    const bool buzzFeed = std::string_view(site.name) == "BuzzFeed";
    for (std::string_view line : site.lines) {
      // Comparing the two truth values checks both directions: a capital in another entry fails,
      // and so does a BuzzFeed line without one. The prefix has no letters, so the host alone
      // decides.
      EXPECT_EQ(HasUpperCase(line), buzzFeed) << site.name << ": " << line;
    }
  }
}

TEST(CatalogueTable, TheOnlyRepeatedLineIsOneTwitterSubdomainListedTwice) {
  std::map<std::string, std::vector<std::string>> owners;  // lower-cased line -> entry names
  for (const BuiltinSite& site : WebsiteCatalogue()) {
    for (std::string_view line : site.lines) {
      owners[ToLowerAscii(line)].push_back(site.name);
    }
  }
  std::vector<std::string> repeated;
  for (const auto& [line, names] : owners) {
    if (names.size() > 1) {
      repeated.push_back(line);
      // Exactly two owners, both Twitter: a line shared between two entries fails here, and so
      // does one listed three times.
      EXPECT_EQ(names, (std::vector<std::string>{"Twitter", "Twitter"})) << line;
    }
  }
  ASSERT_EQ(repeated.size(), 1u);
  const BuiltinSite& twitter = Site("Twitter");
  std::string_view main = HostOf(twitter.lines[1]);
  EXPECT_TRUE(IsSubdomainOf(HostOf(repeated[0]), main)) << repeated[0];
}

TEST(CatalogueLookup, NameMatchesWholeTextIgnoringAsciiCase) {
  const std::string first = WebsiteCatalogue()[0].name;
  const std::string upper = [&] {
    std::string s = first;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
    return s;
  }();
  EXPECT_EQ(FindBuiltinSite(ToLowerAscii(first)), 0);
  EXPECT_EQ(FindBuiltinSite(upper), 0);
  // Spaces and tabs are not trimmed, a part of a name does not match, and an empty name finds
  // nothing.
  for (const std::string& miss : {" " + first, first + " ", first + "\t", first.substr(1),
                                  first.substr(0, first.size() - 1), std::string()}) {
    SCOPED_TRACE("[" + miss + "]");
    EXPECT_EQ(FindBuiltinSite(miss), -1);
    // Filled beforehand to show that a miss clears the text and does not leave the old content in
    // place.
    std::string out = "stale";
    GetBuiltinEntryLines(miss, out);
    EXPECT_EQ(out, "");
    out = "stale";
    GetBuiltinFirstEntryLine(miss, out);
    EXPECT_EQ(out, "");
  }
}

TEST(CatalogueLookup, EveryEntryGivesItsLinesEachAfterALineFeed) {
  for (const BuiltinSite& site : WebsiteCatalogue()) {
    SCOPED_TRACE(site.name);
    std::string all = "stale";
    GetBuiltinEntryLines(ToLowerAscii(site.name), all);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), '\n');
    // The feed goes before a line and not after it, so the text can be appended to a file that
    // does not end in one.
    EXPECT_NE(all.back(), '\n');
    std::vector<std::string> lines = SplitLeadingFeeds(all);
    EXPECT_EQ(lines, std::vector<std::string>(site.lines.begin(), site.lines.end()));

    std::string first = "stale";
    GetBuiltinFirstEntryLine(site.name, first);
    EXPECT_EQ(first, site.lines.front());
  }
}

TEST(CatalogueLookup, SingleTwoLineAndRepeatedLineEntries) {
  std::string out;
  GetBuiltinEntryLines("msn games", out);
  std::vector<std::string> msn = SplitLeadingFeeds(out);
  ASSERT_EQ(msn.size(), 1u);
  std::string first;
  GetBuiltinFirstEntryLine("MSN GAMES", first);
  EXPECT_EQ(out, "\n" + first);
  EXPECT_FALSE(HostOf(first).starts_with(kWww));

  GetBuiltinEntryLines("Amazon Prime", out);
  std::vector<std::string> prime = SplitLeadingFeeds(out);
  ASSERT_EQ(prime.size(), 2u);
  EXPECT_EQ(std::string(kPrefix) + std::string(kWww) + std::string(HostOf(prime[1])), prime[0]);

  GetBuiltinEntryLines("Twitter", out);
  std::vector<std::string> twitter = SplitLeadingFeeds(out);
  EXPECT_EQ(twitter.size(), 19u);
  // 19 lines but 18 different ones: the lookup returns the repeated line twice, as the table has
  // it.
  EXPECT_EQ(std::set<std::string>(twitter.begin(), twitter.end()).size(), 18u);
}

TEST(CatalogueLookup, UnknownNameEmptiesAFilledBuffer) {
  std::string out;
  GetBuiltinEntryLines("Facebook", out);
  ASSERT_FALSE(out.empty());
  GetBuiltinEntryLines("My own site", out);
  EXPECT_EQ(out, "");

  GetBuiltinFirstEntryLine("Facebook", out);
  ASSERT_FALSE(out.empty());
  GetBuiltinFirstEntryLine("My own site", out);
  EXPECT_EQ(out, "");
}

}  // namespace
