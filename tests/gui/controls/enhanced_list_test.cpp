/*
 * Drives a CEnhancedListCtrl by direct calls, simulated mouse events and grabbed pictures, with a
 * fixture that builds five columns and the two colour columns. AddRow fills rows and Column reads
 * them back in their present order, which is how the sorting tests see what moved. Sorting works
 * on SharedSortState, which lives outside the list, so the fixture saves it before each test and
 * puts it back afterwards. Tests that click, drag or grab show the list first, and tests that sort
 * renumber the rows first.
 */
#include "gui/controls/enhanced_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <string>

#include "gui/controls/qt_shade.h"
#include "gui/controls/resources.h"

namespace {

// A list set up as the main window sets up its website list.
class WebsiteList : public ::testing::Test {
 protected:
  // Columns 3 and 4 are zero wide and locked, and the colour columns come after them as 5 and 6.
  // Only columns 0 to 2 get a sort type; the test of a column without sorting relies on column 3
  // being left out.
  void SetUp() override {
    // The sort state outlives the list, so without this copy one test's direction would leak into
    // the next.
    savedState_ = SharedSortState();
    list_.resize(760, 300);
    list_.InsertColumn(0, "Website", 200);
    list_.InsertColumn(1, "Website Domains List", 330);
    list_.InsertColumn(2, "Current Status", 202);
    list_.InsertColumn(3, "", 0);
    list_.InsertColumn(4, "", 0);
    list_.LockColumn(3);
    list_.LockColumn(4);
    list_.EnableColorColumns();
    for (int c = 0; c < 3; ++c) {
      list_.SetColumnSortType(c, SortText);
    }
    // Sets the mark in the header before any sorting; a test below expects it still there after a
    // click that sorts nothing.
    list_.SetSortArrow(0, true);
    list_.SetHeaderHeight(30);
    list_.SetImageList({ResourceIcon(247)}, QSize(24, 24));
  }
  void TearDown() override { SharedSortState() = savedState_; }

  // The name gets a leading blank, so expected names in the tests start with one. Column 4 keeps
  // the row number at the time of adding: it travels with the row when the list is sorted and so
  // tells which row it was.
  void AddRow(const std::string& name, const std::string& domains, const std::string& status) {
    // The index returned is the one to fill, as the list decides where the row goes.
    const int row = list_.InsertItem(list_.GetItemCount(), " " + name, 0);
    list_.SetItemText(row, 1, domains);
    list_.SetItemText(row, 2, status);
    list_.SetItemText(row, 4, std::to_string(row));
  }

  // The texts of one column from the top row down, read up to a size far above that of the test
  // texts.
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    for (int r = 0; r < list_.GetItemCount(); ++r) {
      texts.push_back(list_.GetItemText(r, column, 1000));
    }
    return texts;
  }

  void ShowList() {
    list_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  }

  // In the coordinates of the header's viewport, which is the widget that gets the mouse events.
  // It is computed at each call, so it stays right after a column was moved or resized.
  QPoint SectionCentre(int column) const {
    QHeaderView* header = list_.header();
    return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  }

  void ClickHeader(int column) {
    QTest::mouseClick(list_.header()->viewport(), Qt::LeftButton, {}, SectionCentre(column));
  }

  CEnhancedListCtrl list_;
  ListSortState savedState_;
};

TEST_F(WebsiteList, ColourColumnsFollowTheOthersAndStayShut) {
  EXPECT_EQ(list_.GetColumnCount(), 7);
  EXPECT_EQ(list_.BackColorColumn(), 5);
  EXPECT_EQ(list_.TextColorColumn(), 6);
  EXPECT_EQ(list_.model()->headerData(5, Qt::Horizontal), "Back Color Code");
  EXPECT_EQ(list_.model()->headerData(6, Qt::Horizontal), "Text Color Code");
  list_.EnableColorColumns();  // once only
  EXPECT_EQ(list_.GetColumnCount(), 7);

  EXPECT_EQ(list_.SetColumnWidth(5, 100), 0);
  EXPECT_EQ(list_.GetColumnWidth(5), 0);
  list_.header()->resizeSection(6, 100);  // also when asked behind the list's back
  EXPECT_EQ(list_.GetColumnWidth(6), 0);
  // Locked columns are not protected against a width request, only against dragging.
  EXPECT_EQ(list_.SetColumnWidth(3, 40), 1);
  EXPECT_EQ(list_.GetColumnWidth(3), 40);
  EXPECT_EQ(list_.SetColumnWidth(1, 250), 1);
  EXPECT_EQ(list_.GetColumnWidth(1), 250);
}

TEST_F(WebsiteList, DraggingADividerMovesOnlyUnlockedColumns) {
  list_.LockColumn(1);
  ShowList();
  QWidget* header = list_.header()->viewport();
  // Takes the divider by the last pixel of the section and pulls it 40 pixels to the right, so an
  // unlocked column of 200 ends at 240.
  auto drag = [&](int column) {
    const int edge =
        list_.header()->sectionViewportPosition(column) + list_.header()->sectionSize(column) - 1;
    const int y = list_.header()->height() / 2;
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header, QPoint(edge + 40, y));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(edge + 40, y));
  };
  drag(1);
  EXPECT_EQ(list_.GetColumnWidth(1), 330);
  drag(0);
  EXPECT_EQ(list_.GetColumnWidth(0), 240);
  drag(3);  // zero wide and locked
  EXPECT_EQ(list_.GetColumnWidth(3), 0);
}

TEST_F(WebsiteList, EveryColumnMovesByDraggingItsHeader) {
  ShowList();
  QHeaderView* header = list_.header();
  QWidget* viewport = header->viewport();
  // The first column dragged onto the third; then the one shown first now, onto the next one.
  auto drag = [&](int column, int onto) {
    const QPoint from = SectionCentre(column);
    // The drop point lies a quarter of the width past the middle of the target, so that the
    // dragged section goes behind it and not before it. For column 2, which is 202 wide and starts
    // at 530, that is 631 + 50 = 681.
    const QPoint to = SectionCentre(onto) + QPoint(header->sectionSize(onto) / 4, 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The first move only passes the distance from which Qt takes a press for a drag; the second
    // goes to the target.
    QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
  };
  // The order shown goes from 0, 1, 2 to 1, 2, 0, and with the next drag to 2, 1, 0. The logical
  // numbers of the columns stay the same throughout.
  drag(0, 2);
  EXPECT_EQ(header->visualIndex(0), 2);
  EXPECT_EQ(header->logicalIndex(0), 1);
  drag(1, 2);
  EXPECT_EQ(header->logicalIndex(0), 2);
  EXPECT_EQ(header->logicalIndex(1), 1);
  EXPECT_EQ(header->logicalIndex(2), 0);
}

TEST_F(WebsiteList, HeaderKeepsItsFixedHeight) {
  ShowList();
  EXPECT_EQ(list_.header()->height(), 30);
  // The rows must begin right below the header, so the space kept for it has to match its fixed
  // height.
  EXPECT_EQ(list_.viewport()->geometry().top() - list_.header()->geometry().top(), 30);
  list_.SetHeaderHeight(26);
  QApplication::processEvents();
  EXPECT_EQ(list_.header()->height(), 26);
}

TEST_F(WebsiteList, RowOperationsOfTheWebsiteTable) {
  EXPECT_EQ(list_.GetItemCount(), 0);
  EXPECT_EQ(list_.InsertItem(5, " Facebook", 0), 0);  // past the end: appended
  // Inserting at 0 pushes Facebook down, and Bing at 1 then goes between the two. A negative index
  // is refused with -1 and adds no row.
  EXPECT_EQ(list_.InsertItem(0, " Amazon", 0), 0);
  EXPECT_EQ(list_.InsertItem(1, " Bing", 0), 1);
  EXPECT_EQ(list_.InsertItem(-1, " Nothing", 0), -1);
  ASSERT_EQ(list_.GetItemCount(), 3);
  EXPECT_EQ(Column(0), (std::vector<std::string>{" Amazon", " Bing", " Facebook"}));
  EXPECT_EQ(list_.model()->index(0, 0).data(kRowImageRole), 0);
  EXPECT_EQ(list_.GetItemText(0, 1, 100), "");

  EXPECT_TRUE(list_.SetItemText(2, 1, "www.facebook.com"));
  EXPECT_EQ(list_.GetItemText(2, 1, 10000), "www.facebook.com");
  // The size counts a closing zero as a text buffer would, so 5 leaves room for four characters.
  EXPECT_EQ(list_.GetItemText(2, 1, 5), "www.");
  EXPECT_EQ(list_.GetItemText(7, 1, 100), "");
  EXPECT_FALSE(list_.SetItemText(7, 1, "x"));
  EXPECT_FALSE(list_.SetItemText(0, 9, "x"));

  EXPECT_EQ(list_.GetFirstSelectedItem(), -1);
  // Row 2 is selected before row 1, yet the first selected item is 1: the position counts, not the
  // order of selecting.
  list_.SetItemSelected(2, true);
  list_.SetItemSelected(1, true);
  list_.SetFocusedItem(1);
  EXPECT_EQ(list_.GetFirstSelectedItem(), 1);
  // Clears one row only, so row 2 is still selected and becomes the first.
  list_.ClearSelectedAndFocused(1);
  EXPECT_FALSE(list_.IsItemSelected(1));
  EXPECT_EQ(list_.GetFocusedItem(), -1);
  EXPECT_EQ(list_.GetFirstSelectedItem(), 2);

  EXPECT_TRUE(list_.DeleteItem(0));
  EXPECT_FALSE(list_.DeleteItem(5));
  EXPECT_EQ(list_.GetItemCount(), 2);
  EXPECT_TRUE(list_.DeleteAllItems());
  EXPECT_EQ(list_.GetItemCount(), 0);
}

TEST_F(WebsiteList, SetRowColorKeepsDecimalTextInTheHiddenColumns) {
  AddRow("Facebook", "www.facebook.com", "Blocked");
  // The text colour comes first and goes to column 6, the background second and goes to column 5.
  // 0xFAEFE7 is 250 * 65536 + 239 * 256 + 231 = 16445415.
  list_.SetRowColor(0, 255, 0xFAEFE7);
  EXPECT_EQ(list_.GetItemText(0, 6, 512), "255");
  EXPECT_EQ(list_.GetItemText(0, 5, 512), "16445415");
  // A background of -1 takes the colours off the row: both cells become empty, also the one for
  // the text colour 0.
  list_.SetRowColor(0, 0, -1);
  EXPECT_EQ(list_.GetItemText(0, 6, 512), "");
  EXPECT_EQ(list_.GetItemText(0, 5, 512), "");

  CEnhancedListCtrl plain;  // without colour columns nothing is stored
  plain.InsertColumn(0, "Website", 100);
  plain.InsertItem(0, " a", 0);
  plain.SetRowColor(0, 255, 255);
  EXPECT_EQ(plain.GetColumnCount(), 1);
}

TEST_F(WebsiteList, RowsAreDrawnInTheColoursTheirCellsHold) {
  AddRow("Red on white", "a", "Blocked");
  AddRow("Black on red", "b", "Not Blocked");
  AddRow("One cell only", "c", "Not Blocked");
  AddRow("Selected", "d", "Blocked");
  list_.SetRowColor(0, 255, 0xFFFFFF);
  list_.SetRowColor(1, 0, 255);
  // One colour alone is not enough: this row is expected on the normal background and without red
  // text.
  list_.SetItemText(2, 6, "255");  // background cell left empty
  list_.SetRowColor(3, 255, 0x00FF00);
  list_.SetItemSelected(3, true);
  ShowList();
  const QImage shot = list_.viewport()->grab().toImage();
  // The colour 150 pixels into a column and 2 pixels below the row's top edge, which is clear of
  // the one-letter texts in column 1.
  auto sample = [&](int row, int column) {
    const QRect cell = list_.visualRect(list_.model()->index(row, 0));
    return shot.pixelColor(list_.header()->sectionViewportPosition(column) + 150, cell.top() + 2);
  };
  // Searches the first column for strongly red pixels. It starts at x = 30 to leave out the row's
  // 24 pixel picture and ends at the column's width of 200.
  auto hasRedText = [&](int row) {
    const QRect cell = list_.visualRect(list_.model()->index(row, 0));
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      for (int x = 30; x < 200; ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) {
          return true;
        }
      }
    }
    return false;
  };
  EXPECT_EQ(sample(0, 1), QColor(255, 255, 255));
  EXPECT_TRUE(hasRedText(0));
  EXPECT_EQ(sample(1, 1), QColor(255, 0, 0));
  EXPECT_EQ(sample(2, 1), list_.palette().color(QPalette::Base));
  EXPECT_FALSE(hasRedText(2));
  EXPECT_NE(sample(3, 1), QColor(0, 255, 0));  // a selected row shows the selection

  // Taking the colours off must also show on the screen, so the row is grabbed again and has to
  // have the normal background.
  list_.SetRowColor(1, 0, -1);
  const QImage after = list_.viewport()->grab().toImage();
  const QRect cell = list_.visualRect(list_.model()->index(1, 0));
  EXPECT_EQ(after.pixelColor(list_.header()->sectionViewportPosition(1) + 150, cell.top() + 2),
            list_.palette().color(QPalette::Base));
}

TEST_F(WebsiteList, HeaderClicksSortAndReverseTheSharedDirection) {
  AddRow("cherry", "c.example", "Not Blocked");
  AddRow("Apple", "a.example", "Blocked");
  AddRow("banana", "b.example", "Blocked");
  // Gives each row its index as item data before the sort; after the click the data must again
  // match the new order.
  list_.RenumberItems();
  SharedSortState() = ListSortState{0, SortText, 1};  // as the table's refresh leaves it
  ShowList();

  ClickHeader(0);  // first click: descending
  // Letter case is ignored, or Apple would be placed by its capital letter and not by the
  // alphabet.
  EXPECT_EQ(Column(0), (std::vector<std::string>{" cherry", " banana", " Apple"}));
  EXPECT_EQ(SharedSortState().ascending, 0);
  EXPECT_EQ(list_.GetHeaderCtrl()->SortMarkOf(0), CHeaderCtrlEx::SortMark::Down);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(list_.GetItemData(r), r);  // renumbered
  }

  ClickHeader(0);  // second click: ascending
  EXPECT_EQ(Column(0), (std::vector<std::string>{" Apple", " banana", " cherry"}));
  EXPECT_EQ(list_.GetHeaderCtrl()->SortMarkOf(0), CHeaderCtrlEx::SortMark::Up);

  // The direction belongs to the shared state and not to a column. The clicks took it from 1 to 0
  // and back to 1, so this one makes it 0 and "Not Blocked" comes before "Blocked".
  ClickHeader(2);  // another column: the direction reverses again
  EXPECT_EQ(Column(2), (std::vector<std::string>{"Not Blocked", "Blocked", "Blocked"}));
  EXPECT_EQ(list_.GetHeaderCtrl()->SortMarkOf(2), CHeaderCtrlEx::SortMark::Down);
  EXPECT_EQ(list_.GetHeaderCtrl()->SortMarkOf(0), CHeaderCtrlEx::SortMark::None);
  EXPECT_EQ(SharedSortState().sortColumn, 2);
  // Every row moved whole: the key cell still belongs to its name.
  for (int r = 0; r < 3; ++r) {
    const std::string name = list_.GetItemText(r, 0, 100);
    const std::string key = list_.GetItemText(r, 4, 100);
    EXPECT_EQ(name, key == "0" ? " cherry" : key == "1" ? " Apple" : " banana");
  }
}

TEST_F(WebsiteList, SortingKeepsTheSelectedRow) {
  AddRow("b", "", "");
  AddRow("a", "", "");
  list_.RenumberItems();
  list_.SetItemSelected(0, true);
  SharedSortState() = ListSortState{0, SortText, 1};
  // Called directly, the sort takes the direction as it stands and does not reverse it as a header
  // click does. Row "b" was selected at 0 and must still be selected at 1.
  ASSERT_TRUE(list_.SortItems(&CEnhancedListCtrl::CompareRows, &list_));
  EXPECT_EQ(Column(0), (std::vector<std::string>{" a", " b"}));
  EXPECT_EQ(list_.GetFirstSelectedItem(), 1);
  // Without a comparison function the sort is refused.
  EXPECT_FALSE(list_.SortItems(nullptr, &list_));
}

// A click on a column without a sort type still records that column and type in the shared state.
// The row order, the direction, the header's mark and the focus must all stay as they were.
TEST_F(WebsiteList, SortNoneColumnChangesNothing) {
  AddRow("b", "", "Blocked");
  AddRow("a", "", "Blocked");
  list_.RenumberItems();
  SharedSortState() = ListSortState{0, SortText, 1};
  QWidget other;
  other.show();
  ShowList();
  list_.setFocusPolicy(Qt::StrongFocus);
  // The list must be without the focus before the click, or the check at the end could not tell
  // whether the click gave it.
  list_.clearFocus();
  list_.SetColumnWidth(3, 60);  // so that it can be clicked
  ClickHeader(3);
  EXPECT_EQ(Column(0), (std::vector<std::string>{" b", " a"}));
  EXPECT_EQ(SharedSortState().ascending, 1);
  EXPECT_EQ(SharedSortState().sortColumn, 3);
  EXPECT_EQ(SharedSortState().sortType, SortNone);
  EXPECT_FALSE(list_.hasFocus());
  EXPECT_EQ(list_.GetHeaderCtrl()->SortMarkOf(0), CHeaderCtrlEx::SortMark::Up);
}

TEST_F(WebsiteList, RenumberItemsGivesEveryRowItsIndex) {
  for (const char* name : {"x", "y", "z"}) {
    AddRow(name, "", "");
  }
  // Values that match no row index, so that only a real renumbering can pass.
  list_.SetItemData(0, 17);
  list_.SetItemData(2, -4);
  list_.RenumberItems();
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(list_.GetItemData(r), r);
  }
}

TEST_F(WebsiteList, OneTooltipTextForTheWholeList) {
  AddRow("Facebook", "www.facebook.com", "Blocked");
  ShowList();
  // Sends the tooltip event straight to the viewport, so the test needs no waiting for the hover
  // delay, and returns the text Qt then shows.
  auto ask = [&] {
    QToolTip::hideText();
    const QPoint pos(50, 10);
    QHelpEvent help(QEvent::ToolTip, pos, list_.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list_.viewport(), &help);
    return QToolTip::text().toStdString();
  };
  EXPECT_EQ(ask(), "");
  list_.SetToolTipText("Right click here for more options...");
  EXPECT_EQ(ask(), "Right click here for more options...");
  const std::string longer =
      "This tooltip text is much longer than a tooltip request can carry, so it gets cut.";
  ASSERT_GT(longer.size(), 79u);
  list_.SetToolTipText(longer);
  // The list keeps 79 characters and drops the rest without an error.
  EXPECT_EQ(ask(), longer.substr(0, 79));
  QToolTip::hideText();
}

// True gives the up mark and false the down mark. At most one column carries a mark, so setting it
// on column 0 must take it off column 1.
TEST(ListSortArrow, UpMarkForAscending) {
  CEnhancedListCtrl list;
  list.InsertColumn(0, "A", 50);
  list.InsertColumn(1, "B", 50);
  list.SetSortArrow(1, true);
  EXPECT_EQ(list.GetHeaderCtrl()->SortMarkOf(1), CHeaderCtrlEx::SortMark::Up);
  EXPECT_EQ(list.GetHeaderCtrl()->SortMarkOf(0), CHeaderCtrlEx::SortMark::None);
  list.SetSortArrow(0, false);
  EXPECT_EQ(list.GetHeaderCtrl()->SortMarkOf(0), CHeaderCtrlEx::SortMark::Down);
  EXPECT_EQ(list.GetHeaderCtrl()->SortMarkOf(1), CHeaderCtrlEx::SortMark::None);
}

}  // namespace
