/*
 * Checks the JSON reader, the writers and the value tree against one another. A text goes through
 * ReadJson into a JsonValue, and JsonText writes it back, so many tests compare a text with its
 * rewritten form. JsonObject and JsonArray build text directly, without a tree. Refusals are
 * checked by the byte position at the front of the error. The last tests join both directions: a
 * tree and a directly built object must give the same bytes, and randomly changed texts that are
 * accepted must survive a second reading.
 */
#include "core/platform/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using platform::JsonArray;
using platform::JsonKind;
using platform::JsonLayout;
using platform::JsonObject;
using platform::JsonReadOptions;
using platform::JsonText;
using platform::JsonValue;
using platform::ReadJson;

namespace {

// The value of text, written again without white space; "refused" when it is not read.
std::string Reread(std::string_view text, const JsonReadOptions& options = {}) {
  // The bare word cannot be mistaken for a written value, since a JSON string would come back in
  // quotes.
  const std::optional<JsonValue> value = ReadJson(text, options);
  return value ? JsonText(*value) : "refused";
}

}  // namespace

TEST(JsonObject, WritesMembersInOrderWithoutWhiteSpace) {
  const JsonObject inner = JsonObject().Text("k", "v");
  EXPECT_EQ(JsonObject()
                .Text("text", "say \"hi\"\\\n")
                .Number("n", std::numeric_limits<size_t>::max())
                .Bool("yes", true)
                .Bool("no", false)
                .Texts("none", {})
                .Texts("some", {"a", ""})
                .Raw("inner", inner.Json())
                .Raw("list", JsonArray({inner.Json(), "1"}))
                .Merge(JsonObject().Number("merged", 0))
                .Json(),
            "{\"text\":\"say \\\"hi\\\"\\\\\\u000a\",\"n\":18446744073709551615,\"yes\":true,"
            "\"no\":false,\"none\":[],\"some\":[\"a\",\"\"],\"inner\":{\"k\":\"v\"},"
            "\"list\":[{\"k\":\"v\"},1],\"merged\":0}");
  EXPECT_EQ(JsonObject().Json(), "{}");
  // An empty object on either side of a merge must leave no stray comma.
  EXPECT_EQ(JsonObject().Merge(JsonObject()).Json(), "{}");
  EXPECT_EQ(JsonObject().Merge(inner).Json(), "{\"k\":\"v\"}");
  EXPECT_EQ(JsonObject(inner).Merge(JsonObject()).Json(), "{\"k\":\"v\"}");
  EXPECT_EQ(JsonArray({}), "[]");
}

// With kTabs an element stands on its own line, one tab deeper than its container, and a blank
// follows the colon. Empty containers still get a line break between their brackets, indented like
// the line that opened them.
TEST(JsonText, TabLayout) {
  const JsonValue value = JsonValue::Object()
                              .Add("list", JsonValue::Array()
                                               .Push(JsonValue::Number(1))
                                               .Push(JsonValue::Object())
                                               .Push(JsonValue::Array().Push(JsonValue())))
                              .Add("empty", JsonValue::Array())
                              .Add("name", JsonValue::String("a\tb"));
  EXPECT_EQ(JsonText(value, JsonLayout::kTabs),
            "{\n\t\"list\": [\n\t\t1,\n\t\t{\n\t\t},\n\t\t[\n\t\t\tnull\n\t\t]\n\t],\n"
            "\t\"empty\": [\n\t],\n\t\"name\": \"a\\u0009b\"\n}");
  EXPECT_EQ(JsonText(value), "{\"list\":[1,{},[null]],\"empty\":[],\"name\":\"a\\u0009b\"}");
  EXPECT_EQ(JsonText(JsonValue::Bool(false), JsonLayout::kTabs), "false");
  // Adding to a value of another kind changes nothing.
  EXPECT_EQ(JsonText(JsonValue::Array().Add("a", JsonValue())), "[]");
  EXPECT_EQ(JsonText(JsonValue::String("s").Push(JsonValue())), "\"s\"");
}

TEST(ReadJson, ReadsValidTexts) {
  struct Case {
    std::string text;
    std::string written;  // the value written again without white space
  };
  const std::vector<Case> cases = {
      {"null", "null"},
      {" \t\r\n true \n", "true"},
      {"false", "false"},
      {"0", "0"},
      {"-0", "-0"},
      {"-12.50e+03", "-12.50e+03"},
      {"1E-2", "1E-2"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"\"\"", "\"\""},
      {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\/\\u0008\\u000c\\u000a\\u000d\\u0009\""},
      {"\"\\u0000\\u001F\\u0041\\u00e9\\u20AC\\uFFFF\"",
       std::string("\"\\u0000\\u001fA\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF\"")},
      {"\"\\ud83d\\ude00 \\uDBFF\\uDFFF\"", "\"\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\""},
      {"\"Gr\xC3\xB6\xC3\x9F"
       "e \xE6\x97\xA5\x7F\"",
       "\"Gr\xC3\xB6\xC3\x9F"
       "e \xE6\x97\xA5\x7F\""},
      {"\"\xFF\xC0\xAF\"", "\"\xFF\xC0\xAF\""},  // not UTF-8: taken as it is
      {"[]", "[]"},
      {"{}", "{}"},
      {"[ [ ] , { } ]", "[[],{}]"},
      {"{ \"a\" : [ 1 , { \"b\" : null } ] , \"c\" : \"d\" , \"\" : 0 }",
       "{\"a\":[1,{\"b\":null}],\"c\":\"d\",\"\":0}"},
      {"{\"a\":{\"a\":1}}", "{\"a\":{\"a\":1}}"},  // one name in different objects
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Reread(c.text), c.written);
  }
}

TEST(ReadJson, RefusesInvalidTextsSayingWhere) {
  struct Case {
    std::string text;
    size_t at;  // the byte the error names
  };
  // The second name a starts at byte 13, yet the error names 18, the closing brace: the whole
  // member has been read by then. Texts holding a NUL are built with an explicit length, since a
  // plain literal would end there and leave a valid 1.
  const std::vector<Case> cases = {
      {"", 0},
      {"   ", 3},
      {"nul", 0},
      {"True", 0},
      {"nulll", 4},
      {"\xEF\xBB\xBF{}", 0},  // a byte order mark
      {"01", 1},
      {"-", 1},
      {"+1", 0},
      {".5", 0},
      {"1.", 2},
      {"1.e3", 2},
      {"1e", 2},
      {"1e+", 3},
      {"0x10", 1},
      {"NaN", 0},
      {"-Infinity", 1},
      {"[1,]", 3},
      {"[,1]", 1},
      {"[1 2]", 3},
      {"[", 1},
      {"[1", 2},
      {"]", 0},
      {"[1]]", 3},
      {"[1] x", 4},
      {std::string("1\0", 2), 1},
      {"// note\n1", 0},
      {"1 /* note */", 2},
      {"{\"a\":1,}", 7},
      {"{\"a\" 1}", 5},
      {"{\"a\":}", 5},
      {"{a:1}", 1},
      {"{'a':1}", 1},
      {"{1:1}", 1},
      {"{\"a\":1,\"b\":2,\"a\":3}", 18},
      {"\"abc", 4},
      {"\"abc\\", 4},
      {"\"a\nb\"", 2},
      {"\"a\tb\"", 2},
      {std::string("\"a\0b\"", 5), 2},
      {"\"\\x41\"", 1},
      {"\"\\'\"", 1},
      {"\"\\U0041\"", 1},
      {"\"\\u41\"", 1},
      {"\"\\u12G4\"", 1},
      {"\"\\u00", 1},
      {"\"x\\uD800\"", 2},
      {"\"\\uDC00\\uD800\"", 1},
      {"\"\\uD800\\u0041\"", 1},
      {"\"\\uD800\\uD800\"", 1},
      {"\"\\ud83dx\"", 1},
      {"\"\\ud83d\\n\"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ReadJson(c.text, error));
    // Compares the part before the colon, so the reason after it can be reworded without touching
    // the table; the full message is printed on a failure.
    EXPECT_EQ(error.substr(0, error.find(':')), "at byte " + std::to_string(c.at)) << error;
  }
  // Success must clear what an earlier call left, so that a caller can reuse one string.
  std::string error = "old";
  EXPECT_TRUE(ReadJson("1", error));
  EXPECT_EQ(error, "");
}

TEST(ReadJson, Utf8WhenRequired) {
  const JsonReadOptions utf8{.requireUtf8 = true};
  // These sit on the edges of the UTF-8 ranges: E0 A0 80 is U+0800, the first of three bytes, ED
  // 9F BF and EE 80 80 are U+D7FF and U+E000 on either side of the surrogates, and F4 8F BF BF is
  // U+10FFFF, the last.
  for (const std::string text :
       {"\"\xC3\xA9\"", "\"\xE0\xA0\x80\"", "\"\xED\x9F\xBF\"", "\"\xEE\x80\x80\"",
        "\"\xF0\x90\x80\x80\"", "\"\xF4\x8F\xBF\xBF\"", "\"a\x7F\""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Reread(text, utf8), text);
  }
  // Overlong means more bytes than the character needs: C0 AF carries 0x2F, the slash, and E0 9F
  // BF carries 0x7FF, which fits in two bytes.
  for (const std::string text : {
           "\"\x80\"",              // a continuation byte first
           "\"\xC3\"",              // cut off
           "\"\xC3 \"",             // cut off
           "\"\xE2\x82\"",          // cut off
           "\"\xC0\xAF\"",          // overlong
           "\"\xC1\xBF\"",          // overlong
           "\"\xE0\x9F\xBF\"",      // overlong
           "\"\xF0\x8F\xBF\xBF\"",  // overlong
           "\"\xED\xA0\x80\"",      // a surrogate
           "\"\xF4\x90\x80\x80\"",  // above U+10FFFF
           "\"\xF5\x80\x80\x80\"",  //
           "\"\xFF\"",              //
       }) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(ReadJson(text, error, utf8));
    // Byte 1 is where the sequence begins, right after the quote, even when a later byte spoils
    // it, like the blank after C3.
    EXPECT_EQ(error, "at byte 1: not UTF-8");
    EXPECT_EQ(Reread(text), text);  // by default the bytes are taken as they are
  }
}

TEST(ReadJson, NestingDepthIsLimited) {
  // depth times open, inner, depth times close.
  const auto nested = [](size_t depth, std::string_view open, std::string_view inner,
                         std::string_view close) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) {
      text += open;
    }
    text += inner;
    for (size_t i = 0; i < depth; ++i) {
      text += close;
    }
    return text;
  };
  // Taken from the default options, so the test follows a changed default.
  const size_t most = JsonReadOptions().maxDepth;
  EXPECT_TRUE(ReadJson(nested(most, "[", "", "]")));
  // The inner {} is a level too: most - 1 wrappers reach the limit exactly, and the most wrappers
  // tried further down go one past it.
  EXPECT_TRUE(ReadJson(nested(most - 1, "{\"a\":", "{}", "}")));
  std::string error;
  // The brackets stand at bytes 0, 1, 2 and so on, so the first one beyond the limit is at byte
  // most.
  EXPECT_FALSE(ReadJson(nested(most + 1, "[", "", "]"), error));
  EXPECT_EQ(error, "at byte " + std::to_string(most) + ": arrays and objects nested deeper than " +
                       std::to_string(most));
  EXPECT_FALSE(ReadJson(nested(most, "{\"a\":", "{}", "}")));
  // A reader that recursed for every bracket without a limit could exhaust the stack here, whether
  // the brackets are closed or not.
  EXPECT_FALSE(ReadJson(std::string(1000000, '[')));
  EXPECT_FALSE(ReadJson(nested(500000, "[", "", "]")));

  // Depth counts the containers open at once, not their total: [[1],{"a":2}] has three, but at
  // most two are open together. At 0 a scalar is still read, while even [] is refused.
  const JsonReadOptions two{.maxDepth = 2};
  EXPECT_EQ(Reread("[[1],{\"a\":2}]", two), "[[1],{\"a\":2}]");
  EXPECT_EQ(Reread("[[[]]]", two), "refused");
  EXPECT_EQ(Reread("{\"a\":{\"b\":{}}}", two), "refused");
  EXPECT_EQ(Reread("\"scalars have no depth\"", {.maxDepth = 0}), "\"scalars have no depth\"");
  EXPECT_EQ(Reread("[]", {.maxDepth = 0}), "refused");
}

// An accessor asked for another kind answers nullptr or std::nullopt and converts nothing. Find
// gives nullptr for a missing name as well as for a value that is no object, so chained calls need
// names known to be there.
TEST(JsonValue, Accessors) {
  const std::optional<JsonValue> value = ReadJson(
      "{\"s\":\"x\",\"n\":7,\"b\":true,\"z\":null,\"l\":[\"a\",\"\"],\"m\":[\"a\",1],"
      "\"o\":{\"s\":\"inner\"}}");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Kind(), JsonKind::kObject);
  // ASSERT stops the test before index 6 could run past the end. Members keep the order of the
  // text, which puts o, the seventh, there.
  ASSERT_EQ(value->AsObject()->size(), 7u);
  EXPECT_EQ((*value->AsObject())[6].name, "o");
  EXPECT_EQ(*value->Find("s")->AsString(), "x");
  EXPECT_EQ(value->Find("s")->NumberText(), nullptr);
  EXPECT_EQ(*value->Find("n")->NumberText(), "7");
  EXPECT_EQ(value->Find("n")->AsString(), nullptr);
  EXPECT_EQ(value->Find("b")->AsBool(), true);
  EXPECT_EQ(value->Find("z")->Kind(), JsonKind::kNull);
  EXPECT_EQ(value->Find("z")->AsBool(), std::nullopt);
  EXPECT_EQ(value->Find("l")->AsStrings(), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(value->Find("l")->AsArray()->size(), 2u);
  // The number in m makes the whole answer empty, instead of a list with that element left out.
  EXPECT_EQ(value->Find("m")->AsStrings(), std::nullopt);
  EXPECT_EQ(value->Find("s")->AsStrings(), std::nullopt);
  EXPECT_EQ(*value->Find("o")->Find("s")->AsString(), "inner");
  EXPECT_EQ(value->Find("missing"), nullptr);
  EXPECT_EQ(value->Find("l")->Find("a"), nullptr);  // not an object
  EXPECT_EQ(value->AsArray(), nullptr);

  struct Number {
    std::string text;
    std::optional<std::uint64_t> value;
  };
  // 18446744073709551615 is 2^64 - 1 and still fits; one more must give no value rather than wrap
  // to 0. A sign, fraction or exponent rules a number out even where its value is whole, as in -0,
  // 1.0 and 1e2.
  for (const Number& n : std::vector<Number>{{"0", 0},
                                             {"18446744073709551615", UINT64_MAX},
                                             {"18446744073709551616", std::nullopt},
                                             {"-1", std::nullopt},
                                             {"-0", std::nullopt},
                                             {"1.0", std::nullopt},
                                             {"1e2", std::nullopt},
                                             {"\"1\"", std::nullopt}}) {
    SCOPED_TRACE(n.text);
    // The optional is used unchecked, so a text added to the list must be valid JSON.
    EXPECT_EQ(ReadJson(n.text)->AsUnsigned(), n.value);
  }
}

TEST(JsonRoundTrip, WhatTheWriterWritesTheReaderReads) {
  // The length 18 keeps the NUL and what follows it inside the fourth text.
  std::vector<std::string> texts = {"",
                                    "plain",
                                    "a \"quoted\" \\ line/",
                                    std::string("nul\0cr\rlf\ntab\tesc\x1b", 18),
                                    "Gr\xC3\xB6\xC3\x9F"
                                    "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
                                    "latin-1 \xE9t\xE9"};
  // One text with all 256 byte values in order. It is not valid UTF-8, which the default options
  // let through.
  std::string every;
  for (int b = 0; b < 256; ++b) {
    every += static_cast<char>(b);
  }
  texts.push_back(every);

  JsonObject object;
  JsonValue tree = JsonValue::Object();
  JsonValue list = JsonValue::Array();
  // The index at the end keeps the names apart, because the reader refuses a repeated name; the
  // empty text gets the name 0. Names added after the loop end in letters and cannot clash.
  for (size_t i = 0; i < texts.size(); ++i) {
    object.Text(texts[i] + std::to_string(i), texts[i]);
    tree.Add(texts[i] + std::to_string(i), JsonValue::String(texts[i]));
    list.Push(JsonValue::String(texts[i]));
  }
  object.Texts("texts", texts).Number("most", SIZE_MAX).Bool("b", false);
  tree.Add("texts", list).Add("most", JsonValue::Number(SIZE_MAX)).Add("b", JsonValue::Bool(false));

  std::string error;
  const std::optional<JsonValue> read = ReadJson(object.Json(), error);
  ASSERT_TRUE(read) << error;
  // The tree was filled by hand with the same members in the same order, so both ways must agree:
  // the object's text reads as this tree, and the tree writes that text byte for byte.
  EXPECT_EQ(*read, tree);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(*read->Find(texts[i] + std::to_string(i))->AsString(), texts[i]);
  }
  EXPECT_EQ(read->Find("texts")->AsStrings(), texts);
  EXPECT_EQ(read->Find("most")->AsUnsigned(), SIZE_MAX);
  EXPECT_EQ(JsonText(tree), object.Json());
  EXPECT_EQ(ReadJson(JsonText(tree, JsonLayout::kTabs)), tree);
}

// Texts near valid ones, made by changing a few bytes at random (the same each run): the reader
// answers each, and what it accepts it writes back to the same value.
TEST(JsonRoundTrip, NearlyValidTextsAreAnsweredSafely) {
  const std::vector<std::string> seeds = {
      "{\"result\":\"done\",\"names\":12,\"flushed\":[\"nscd\"],\"flushFailed\":[],"
      "\"comeBack\":[\"127.0.0.1 a\\u0009b\",\"\\ud83d\\ude00\"],\"go\":[]}",
      "[1,-0.5e+7,true,false,null,\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",{\"a\":[[{}]]}]",
      "{\n\t\"website_list\": {\n\t\t\"websites\": [\n\t\t]\n\t}\n}",
  };
  // Mostly characters that mean something in JSON, so that edits stay close to the grammar. Those
  // listed twice, such as n and e, are drawn twice as often. The last bytes bring in a control
  // character and broken UTF-8.
  const std::string alphabet = "{}[],:\"\\/ubfnrtDdEe0123456789+-.aeflnrstu \t\n\r\x01\x7f\xc3\xff";
  std::mt19937 random(20240611);
  // Gives an index from 0 to n - 1. n must not be 0, since n - 1 would wrap to the largest size_t.
  const auto pick = [&](size_t n) {
    return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(random));
  };
  size_t accepted = 0;
  for (int round = 0; round < 30000; ++round) {
    std::string text = seeds[pick(seeds.size())];
    // Makes one to three edits. A cut at 0 empties the text, and the loop then ends early because
    // no position is left to pick.
    for (size_t edits = 1 + pick(3); edits > 0 && !text.empty(); --edits) {
      const size_t at = pick(text.size());
      switch (pick(4)) {
        case 0:
          text[at] = alphabet[pick(alphabet.size())];
          break;
        case 1:
          text.insert(at, 1, alphabet[pick(alphabet.size())]);
          break;
        case 2:
          text.erase(at, 1);
          break;
        default:
          text.resize(at);
          break;
      }
    }
    for (const bool utf8 : {false, true}) {
      const std::optional<JsonValue> value = ReadJson(text, {.requireUtf8 = utf8});
      if (value) {
        ++accepted;
        const std::string written = JsonText(*value);
        // Read under the same setting, so writing must not spoil UTF-8 that was accepted. A
        // refusal here fails too, as an empty optional differs from value.
        EXPECT_EQ(ReadJson(written, {.requireUtf8 = utf8}), value) << text;
        EXPECT_EQ(ReadJson(JsonText(*value, JsonLayout::kTabs)), value) << text;
      }
    }
  }
  // The checks above run just for accepted texts; without this line a reader that refused
  // everything would pass.
  EXPECT_GT(accepted, 0u);
}
