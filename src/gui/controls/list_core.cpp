/*
 * Holds the one sort state that lists share, and cuts, compares and converts cell texts.
 * CompareSortTexts takes its type and direction from SharedSortState, so those fields must be set
 * before a sort starts and stay unchanged until it ends.
 */
#include "gui/controls/list_core.h"

#include <climits>
#include <cstddef>

#include "core/catalogue/ascii.h"

ListSortState& SharedSortState() {
  static ListSortState state;
  return state;
}

std::string CutText(std::string_view text, int size) {
  if (size <= 0) {
    return {};
  }
  // One place is kept for the terminating zero: "abcdef" with size 4 gives "abc", and size 1 gives
  // an empty text.
  return std::string(text.substr(0, static_cast<std::size_t>(size - 1)));
}

int CompareSortTexts(std::string_view first, std::string_view second) {
  const ListSortState& state = SharedSortState();
  if (state.sortType != SortText) {
    return 0;
  }
  const std::size_t limit = kSortTextSize - 1;
  first = first.substr(0, limit);
  second = second.substr(0, limit);
  return state.ascending ? CompareIgnoreAsciiCase(first, second)
                         : CompareIgnoreAsciiCase(second, first);
}

std::string FormatColorText(long value) {
  return std::to_string(value);
}

long ParseColorText(std::string_view text) {
  text = text.substr(0, kColorCellSize - 1);
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long value = 0;  // saturates at LONG_MAX instead of overflowing
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    value = value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
  }
  // value never exceeds LONG_MAX, so negating it cannot overflow; the lowest result is -LONG_MAX.
  return negative ? -value : value;
}
