// The main window's layout and the row commands' texts, without a window.
#include <gtest/gtest.h>

#include "gui/app/main_layout.h"
#include "gui/app/row_commands.h"

namespace {

// The first measure spaces the four blocking buttons and the second sets the Report button back
// from the right edge: at width 1000, 1000 - 100 - 20 = 880.
constexpr MainWindowMeasures kTemplateMeasures{81, 100, 80};  // B, R, H

// One window width and the two column widths expected for it, in pixels; both go below zero once
// the width is under 250.
struct ColumnCase {
  int cx;
  int domains;
  int status;
};

// The tenth is taken of the width less 250, six of them go to the domains and the status column
// gets the rest. For 1001: 751 * 10 / 100 = 75, so domains get 6 * 75 = 450 and status gets 751 -
// 450 = 301, the odd pixel included.
TEST(MainWindowLayout, ColumnsShareTheWidthLeftBesideTheFirst) {
  const ColumnCase cases[] = {
      {1000, 450, 300},  {1001, 450, 301},  // the tenth of d truncates
      {760, 306, 204},                      // the smallest window
      {1920, 1002, 668}, {250, 0, 0},
      {240, -6, -4},  // d negative: the divisions truncate toward zero
  };
  for (const ColumnCase& c : cases) {
    const MainWindowLayout layout = ComputeMainWindowLayout(c.cx, 600, kTemplateMeasures);
    EXPECT_EQ(layout.domainsColumnWidth, c.domains) << c.cx;
    EXPECT_EQ(layout.statusColumnWidth, c.status) << c.cx;
    // Column 0 keeps 200 pixels; all three are 25 pixels narrower than the list.
    if (c.cx >= 250) {
      // For 1001 this is 200 + 450 + 301 = 951, against a list 976 wide less 25.
      EXPECT_EQ(200 + layout.domainsColumnWidth + layout.statusColumnWidth,
                layout.Find(kIdWebsiteList)->width - 25);
    }
  }
}

struct PlacementCase {
  int id;
  ControlPlacement expected;
};

TEST(MainWindowLayout, EveryControlForAThousandByEightHundred) {
  // Stands for a width or height that the layout leaves as the control already has it; just the
  // list, the separator and the check line are given a size here.
  constexpr int same = ControlPlacement::kUnchanged;
  const PlacementCase cases[] = {
      {kIdReport, {kIdReport, 880, 745, same, same, false}},
      {kIdSettings, {kIdSettings, 750, 745, same, same, false}},
      {kIdRefreshStatus, {kIdRefreshStatus, 13, 740, same, same, false}},
      {kIdHelp, {kIdHelp, 955, 60, same, same, true}},
      {kIdAbout, {kIdAbout, 900, 60, same, same, true}},
      {kIdWebsiteList, {kIdWebsiteList, 13, 100, 975, 546, false}},
      {kIdSeparator, {kIdSeparator, 13, 725, 975, 1, false}},
      {kIdBlock, {kIdBlock, 295, 680, same, same, false}},
      {kIdUnblock, {kIdUnblock, 396, 680, same, same, false}},
      {kIdBlockAll, {kIdBlockAll, 497, 680, same, same, false}},
      {kIdUnblockAll, {kIdUnblockAll, 598, 680, same, same, false}},
      {kIdHostsCheckLine, {kIdHostsCheckLine, 13, 650, 975, 16, false}},
  };
  const MainWindowLayout layout = ComputeMainWindowLayout(1000, 800, kTemplateMeasures);
  for (const PlacementCase& c : cases) {
    const ControlPlacement* placement = layout.Find(c.id);
    // Find gives null for a control the layout does not place, so the test stops here before the
    // pointer is read.
    ASSERT_NE(placement, nullptr) << c.id;
    EXPECT_EQ(*placement, c.expected) << c.id;
  }
  // The check line lies between the list and the buttons, touching neither.
  const ControlPlacement* line = layout.Find(kIdHostsCheckLine);
  const ControlPlacement* list = layout.Find(kIdWebsiteList);
  // With these numbers the list ends at 100 + 546 = 646, above the line at 650, and the line ends
  // at 666, above the buttons at 680.
  EXPECT_GT(line->y, list->y + list->height);
  EXPECT_LT(line->y + line->height, layout.Find(kIdBlock)->y);
  // The banner and the hidden Refresh button are never moved.
  EXPECT_EQ(layout.Find(kIdBanner), nullptr);
  EXPECT_EQ(layout.Find(kIdRefresh), nullptr);
}

TEST(MainWindowLayout, BlockingButtonsStayCentredOnTheList) {
  const int widths[] = {760, 999, 1000, 1001, 1280, 1920};
  for (int cx : widths) {
    for (int b : {81, 95, 120}) {
      const MainWindowLayout layout = ComputeMainWindowLayout(cx, 700, {b, 100, 80});
      const int left = layout.Find(kIdBlock)->x;
      const int right = layout.Find(kIdUnblockAll)->x + b;
      const int centre = (cx - 25) / 2;
      // One pixel of slack allows for the halves being cut to whole pixels. For 1000 and 81 the
      // row runs from 295 to 598 + 81 = 679, whose middle is 487, as is 975 / 2.
      EXPECT_LE(std::abs((left + right) / 2 - centre), 1) << cx << " " << b;
      // A button's width plus a gap of 20, so wider buttons must not close the gap.
      EXPECT_EQ(layout.Find(kIdUnblock)->x - left, b + 20);
    }
  }
}

TEST(RowCommands, CopyEntireRowKeepsTheCellsAsTheyAre) {
  EXPECT_EQ(CopyEntireRowText(" Facebook", "www.facebook.com", "Blocked"),
            " Facebook | www.facebook.com | Blocked");
  EXPECT_EQ(CopyEntireRowText(" Mine", "a.example,b.example", "Not Blocked"),
            " Mine | a.example,b.example | Not Blocked");
  // An empty cell keeps both its separators, so the text still splits into three fields.
  EXPECT_EQ(CopyEntireRowText(" Empty", "", "Not Blocked"), " Empty |  | Not Blocked");
}

struct VisitCase {
  const char* website;
  const char* domains;
  bool custom;
  // Empty when the row gives no address to open.
  const char* address;
};

// A catalogue name decides the host by itself, whatever the domains cell holds; otherwise a custom
// row gives its first domain, with the blanks around it trimmed.
TEST(RowCommands, VisitWebsiteOpensTheMainHostOrTheFirstDomain) {
  const VisitCase cases[] = {
      {" Reddit", "www.reddit.com", false, "https://www.reddit.com"},
      {" reddit", "", false, "https://www.reddit.com"},  // names match ignoring case
      {" Mine", "mine.example,www.mine.example", true, "https://mine.example"},
      {" Mine", " spaced.example , other.example", true, "https://spaced.example"},
      {" Reddit", "my-reddit.example", true, "https://www.reddit.com"},  // catalogue name first
      {" Mine", "", true, ""},
      {" Unknown", "", false, ""},
      {"", "", false, ""},
  };
  for (const VisitCase& c : cases) {
    EXPECT_EQ(VisitWebsiteAddress(c.website, c.domains, c.custom), c.address) << c.website;
  }
}

}  // namespace
