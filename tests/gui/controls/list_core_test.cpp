/*
 * Tests the parts of the list that need no window: cutting texts to a buffer size, comparing cells
 * for sorting, and writing and reading colours as decimal text. The comparison takes its sort type
 * and direction from SharedSortState and not from arguments, so each sorting test sets the state
 * first and the fixture restores it.
 */
#include "gui/controls/list_core.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

class SortState : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = SharedSortState(); }
  void TearDown() override { SharedSortState() = saved_; }
  ListSortState saved_;
};

TEST(CutText, KeepsWhatTheBufferHolds) {
  struct Case {
    const char* text;
    int size;
    const char* expected;
  };
  // The size includes a closing zero: 4 keeps three characters, 1 keeps none. Zero and negative
  // sizes also give an empty text.
  const Case cases[] = {
      {"abc", 10, "abc"}, {"abcdef", 4, "abc"}, {"abc", 4, "abc"},
      {"abc", 1, ""},     {"abc", 0, ""},       {"abc", -5, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutText(c.text, c.size), c.expected) << c.text << " " << c.size;
  }
}

TEST(CutText, TooltipLimit) {
  const std::string full = "Right click here for more options...";
  ASSERT_EQ(full.size(), 36u);
  EXPECT_EQ(CutText(full, kToolTipTextSize), full);
  const std::string longer(85, 'x');
  // The limit is thus 80 with the closing zero, which leaves 79 characters.
  EXPECT_EQ(CutText(longer, kToolTipTextSize), std::string(79, 'x'));
}

TEST_F(SortState, StartsAtColumnZeroAscending) {
  const ListSortState fresh;
  EXPECT_EQ(fresh.sortColumn, 0);
  EXPECT_EQ(fresh.sortType, SortNone);
  EXPECT_EQ(fresh.ascending, 1);
}

TEST_F(SortState, TextComparisonIgnoresAsciiCaseAndFollowsTheDirection) {
  SharedSortState().sortType = SortText;
  SharedSortState().ascending = 1;
  EXPECT_LT(CompareSortTexts("apple", "Banana"), 0);
  EXPECT_GT(CompareSortTexts("cherry", "Banana"), 0);
  EXPECT_EQ(CompareSortTexts("Blocked", "bLOCKED"), 0);
  EXPECT_LT(CompareSortTexts("Block", "Blocked"), 0);
  EXPECT_LT(CompareSortTexts(" Zebra", "Apple"), 0);  // the leading blank counts
  // Descending turns the sign around, while equal texts stay equal.
  SharedSortState().ascending = 0;
  EXPECT_GT(CompareSortTexts("apple", "Banana"), 0);
  EXPECT_EQ(CompareSortTexts("ABC", "abc"), 0);
}

TEST_F(SortState, OtherSortTypesCompareEqual) {
  SharedSortState().sortType = SortNone;
  EXPECT_EQ(CompareSortTexts("a", "b"), 0);
  // A sort type the comparison does not know orders nothing, the same as SortNone.
  SharedSortState().sortType = 7;
  EXPECT_EQ(CompareSortTexts("a", "b"), 0);
}

TEST_F(SortState, OnlyTheReadPartOfLongTextsCounts) {
  SharedSortState().sortType = SortText;
  SharedSortState().ascending = 1;
  // This prefix fills the read part completely, so the differing last letter is not seen. With one
  // character less in front, the letter moves into the read part and decides.
  const std::string common(kSortTextSize - 1, 'm');
  EXPECT_EQ(CompareSortTexts(common + "a", common + "z"), 0);
  EXPECT_LT(CompareSortTexts(common.substr(1) + "a", common.substr(1) + "z"), 0);
}

TEST(ColorText, FormatAndParse) {
  EXPECT_EQ(FormatColorText(255), "255");
  EXPECT_EQ(FormatColorText(0xFAEFE7), "16445415");
  EXPECT_EQ(FormatColorText(-1), "-1");
  struct Case {
    std::string text;
    long value;
  };
  // Reading follows strtol: blanks and tabs are skipped, a sign is allowed, and the number ends at
  // the first character that is no digit. Without digits the result is 0, and a number too large
  // gives LONG_MAX.
  const Case cases[] = {
      {"255", 255},
      {"16777215", 0xFFFFFF},
      {"  \t-1", -1},
      {"+42x", 42},
      {"12 34", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"99999999999999999999999", LONG_MAX},
      {std::string(kColorCellSize - 1, ' ') + "7", 0},  // the digit lies past the read part
      {std::string(kColorCellSize - 2, ' ') + "7", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseColorText(c.text), c.value) << "'" << c.text.substr(0, 30) << "'";
  }
}

}  // namespace
