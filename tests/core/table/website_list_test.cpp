/*
 * Checks VerifyWebsiteList, which turns a comma-separated list of host names into its normal form
 * and returns 1, or returns 0 and leaves the output empty. A table of inputs covers lower-casing,
 * dropped empty items and prefixes, and refusals. The other tests pass one string as both
 * arguments and probe the length limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/table/website_list.h"

namespace {

// A refused input has result 0 and an empty out.
struct Case {
  const char* in;
  int result;
  const char* out;
};

}  // namespace

TEST(VerifyWebsiteList, NormalFormAndRefusals) {
  const Case cases[] = {
      {"example.com", 1, "example.com"},
      {"Example.COM,WWW.Example.com", 1, "example.com,www.example.com"},
      {",,a.com,,b.org,", 1, "a.com,b.org"},
      {"HTTP://a.com", 1, "a.com"},
      {"https://a.com", 1, "a.com"},
      {"http://https://a.com", 1, "a.com"},
      {"https://http://a.com", 0, ""},  // only the secure prefix goes, then ':' and '/' fail
      {"http://.x", 0, ""},             // an empty label
      {"http://x", 0, ""},              // no dot in the item
      {"https://com", 0, ""},
      {".", 0, ""},
      {"a..b.com", 0, ""},
      {"-a.com", 0, ""},
      {"a-.com", 0, ""},
      {"a-b.com,x.a-b.com", 1, "a-b.com,x.a-b.com"},
      {"127.0.0.1", 0, ""},
      {"a.com,0.0.0.0", 0, ""},
      {"localhost.localdomain", 0, ""},
      {"www.localhost", 0, ""},
      {"a.com, b.com", 0, ""},
      {"a.com ,b.com", 0, ""},
      {" a.com", 0, ""},
      {"a.com/path", 0, ""},
      {"a.com:8080", 0, ""},
      {"a_b.com", 0, ""},
      {"a.com;b.com", 0, ""},
      {"a.com\nb.com", 0, ""},
      {"caf\xc3\xa9.com", 0, ""},
      {"a.com,nodot", 0, ""},
      {"www.", 0, ""},
      {"a.com,HTTPS://WWW.", 0, ""},
      {"www.a", 0, ""},  // its bare form "a" has no dot
      {"www.a.b", 1, "www.a.b"},
      {",,,", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("input: ") + c.in);
    // Preset so that a refusal which left the output untouched would fail the comparison with the
    // empty string.
    std::string out = "stale";
    EXPECT_EQ(VerifyWebsiteList(c.in, out), c.result);
    EXPECT_EQ(out, c.out);
  }
}

TEST(VerifyWebsiteList, SameStringAsInputAndOutput) {
  std::string list = "A.com,,B.com";
  EXPECT_EQ(VerifyWebsiteList(list, list), 1);
  EXPECT_EQ(list, "a.com,b.com");
  // One bad item refuses the whole list, so the valid a.com goes too.
  list = "a.com,bad item.com";
  EXPECT_EQ(VerifyWebsiteList(list, list), 0);
  EXPECT_EQ(list, "");
}

TEST(VerifyWebsiteList, ResultMustFitItsBuffer) {
  std::string out;
  std::string fits;
  for (int i = 0; i < 15; ++i) {
    fits += std::string(60, static_cast<char>('a' + i)) + ".com,";  // 65 characters each
  }
  // 15 x 65 = 975, and these last 24 make 999.
  fits += std::string(20, 'z') + ".com";  // 999 characters in all
  ASSERT_EQ(fits.size(), 999u);
  EXPECT_EQ(VerifyWebsiteList(fits, out), 1);
  EXPECT_EQ(out, fits);
  // The tail becomes .comx, still only letters, so it is the 1000th character that causes the
  // refusal.
  EXPECT_EQ(VerifyWebsiteList(fits + "x", out), 0);
  EXPECT_EQ(out, "");
}
