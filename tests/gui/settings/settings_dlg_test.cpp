// The settings window driven with real key and mouse events on the offscreen platform; settings.db
// is read back with the sqlite3 shell after each step.
#include "gui/settings/settings_dlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/config.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/hyperlink.h"
#include "gui/controls/shade_button.h"
#include "message_recorder.h"
#include "scratch_dir.h"
#include "settings_test_util.h"

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// Texts checked in more than one place are kept here and compared whole, so a changed word in the
// window's message fails the tests that use it.
constexpr const char* kSaved = "Successfully saved all your changed Settings";
// Expected both when a website is added under a name in use and when an existing one is renamed
// onto another's name.
constexpr const char* kDuplicate =
    "Specified Website Name is already present. Please use any different name (Name is just used "
    "for reference)";
constexpr const char* kRemoveQuestion =
    "Are you sure to remove the selected Website from the List? \n\nNote: This warning is shown "
    "only first time.";
constexpr const char* kCloseQuestion = "Are you sure you want to close without saving any changes?";
// Colours are written as the list's colour columns hold them, red in the low byte: 16737792 is 255
// * 65536 + 102 * 256 + 0, so blue 255, green 102, red 0. By the same rule 255 alone is pure red.
constexpr const char* kHighlight = "16777215 on 16737792";  // white on RGB (0, 102, 255)
constexpr const char* kRemoval = "0 on 255";                // black on red

// Drives one settings window over a settings.db in its own scratch directory. GoogleTest builds a
// new fixture for every test, so no website, flag or message carries over. A test usually fills
// settings_ first, calls Open(), acts through the input helpers, and then compares three views of
// the result: the rows shown, the rows in the file, and the flags in settings_.
class SettingsWindow : public ::testing::Test {
 protected:
  // Swaps the animation's pause for a recorder. A highlight lasts only as long as the pause, so
  // the callback is the one moment when a test can see it; afterwards the colours are gone again.
  void SetUp() override {
    previousPause_ = SettingsDlg::SetAnimationPause([this](int ms) {
      EXPECT_EQ(ms, 400);
      // One entry per pause, so a pauses_.size() of 1 also proves that the operation animated
      // once.
      pauses_.push_back(ColouredRows());
    });
    // The path has to be set before the read, because the read is what creates the file there.
    settings_.SetSettingsFilePath(path_);
    settings_.ReadSettingsFromFile();  // creates the file
  }
  // The pause hook is static and the recorder captures this fixture; left in place, it would be
  // called with a dangling pointer by a later window.
  void TearDown() override { SettingsDlg::SetAnimationPause(previousPause_); }

  // Also called again after the window was closed or hidden. A failed ASSERT here leaves Open()
  // but not the calling test, which then goes on with the pointers as they are.
  void Open() {
    dlg_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
    name_ = dlg_.findChild<QLineEdit*>("nameEdit");
    domains_ = dlg_.findChild<QLineEdit*>("domainsEdit");
    password_ = dlg_.findChild<QLineEdit*>("passwordEdit");
    add_ = dlg_.findChild<QPushButton*>("addButton");
    save_ = dlg_.findChild<QPushButton*>("saveButton");
    close_ = dlg_.findChild<QPushButton*>("closeButton");
    ASSERT_TRUE(name_ && domains_ && password_ && add_ && save_ && close_);
  }

  // Replaces a field's text by typing.
  static void Type(QLineEdit* field, const std::string& text) {
    // Select and Backspace come first because typing an empty text sends no keys at all; this way
    // Type(field, "") still empties the field. Key events, unlike setText(), count as a user's
    // edit and respect the field's maximum length.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QString::fromStdString(text));
  }
  // Clicks the button whatever its caption is, so while a website is being edited the same click
  // would be an Update.
  void AddByClick(const std::string& name, const std::string& list) {
    Type(name_, name);
    Type(domains_, list);
    QTest::mouseClick(add_, Qt::LeftButton);
  }

  CEnhancedListCtrl& List() { return dlg_.WebsiteList(); }
  // The rectangle is in viewport coordinates, which is why the mouse helpers send their events to
  // the viewport and not to the list itself. The row counts from the top in the current sort
  // order.
  QPoint RowCentre(int row) { return List().visualRect(List().model()->index(row, 0)).center(); }
  void SelectRow(int row) {
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowCentre(row));
  }
  void DoubleClickRow(int row) {
    // A plain click selects the row first, so the double click falls on a row that is already
    // selected.
    SelectRow(row);
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, RowCentre(row));
    QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, RowCentre(row));
  }

  // Takes the logical column, so it hits the right header even after columns were moved. The 20
  // pixels keep the click off the section's edge, where a press would start a resize instead of a
  // sort.
  void ClickHeader(int column) {
    const QHeaderView* header = List().header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 20, header->height() / 2));
  }

  // The rows as the list shows them: "name|list|status", the name cell with its leading blank.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < List().GetItemCount(); ++r) {
      rows.push_back(List().GetItemText(r, 0, 1000) + "|" + List().GetItemText(r, 1, 1000) + "|" +
                     List().GetItemText(r, 2, 1000));
    }
    return rows;
  }
  // Rows in colours other than the plain black on white: "name: text on back".
  std::vector<std::string> ColouredRows() {
    std::vector<std::string> rows;
    for (int r = 0; r < List().GetItemCount(); ++r) {
      const std::string text = List().GetItemText(r, List().TextColorColumn(), 100);
      const std::string back = List().GetItemText(r, List().BackColorColumn(), 100);
      // The background alone decides: a row with an empty or white background is left out,
      // whatever its text colour.
      if (!back.empty() && back != "16777215") {
        rows.push_back(List().GetItemText(r, 0, 1000) + ": " + text + " on " + back);
      }
    }
    return rows;
  }
  // Sorted by name, so the result does not depend on the order of the inserts. The columns are in
  // another order than in Rows(): the file gives "News|0|example.com" where the list gives "
  // News|example.com|0". An empty table gives an empty string.
  std::string FileRows() const {
    return Sqlite3(path_, "SELECT Name, Status, SiteList FROM CustomSites ORDER BY Name");
  }
  // The stored size in bytes of the value that changes with the password, with the newline the
  // sqlite3 shell adds, such as "16\n".
  std::string SealedLength() const {
    return Sqlite3(path_,
                   "SELECT length(ValueBinary) FROM Settings WHERE Name='bWebsiteProtection'");
  }
  // The settings as the next start of the program loads them.
  SettingsData Restart() const {
    // A second SettingsData reads the same file, so it shows what was really stored and not what
    // settings_ merely holds in memory.
    SettingsData next;
    next.SetSettingsFilePath(path_);
    next.ReadSettingsFromFile();
    return next;
  }
  // Expects exactly one message since the last clearing, owned by the settings window, and then
  // clears the recorder so that the next step starts from none. When the count is wrong it returns
  // before clearing.
  void ExpectOnlyMessage(const std::string& text, MessageIcon icon) {
    const auto shown = messages_.Messages();
    ASSERT_EQ(shown.size(), 1u) << (shown.empty() ? "none" : shown.back().text);
    EXPECT_EQ(shown[0].text, text);
    EXPECT_EQ(shown[0].icon, icon);
    EXPECT_EQ(shown[0].owner, static_cast<const QWidget*>(&dlg_));
    messages_.Clear();
  }
  // The state after a finished add, update or removal: empty fields, the button back to "Add
  // Website", and nothing typed that still waits to be stored.
  void ExpectEditorReset() {
    EXPECT_EQ(name_->text(), "");
    EXPECT_EQ(domains_->text(), "");
    EXPECT_EQ(dlg_.AddButtonCaption(), "Add Website");
    EXPECT_FALSE(dlg_.settingsModified);
  }

  // The order of these members matters. path_ is made from dir_, and dlg_ keeps working on
  // settings_, so each must be declared after what it uses; destruction runs the other way, window
  // first and directory last.
  ScratchDir dir_;
  MessageRecorder messages_;
  const std::string path_ = dir_.File("settings.db");
  SettingsData settings_;
  SettingsDlg dlg_{settings_};
  std::vector<std::vector<std::string>> pauses_;
  SettingsDlg::AnimationPause previousPause_;
  // Set by Open() and null before it. The widgets belong to dlg_.
  QLineEdit* name_ = nullptr;
  QLineEdit* domains_ = nullptr;
  QLineEdit* password_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* close_ = nullptr;
};

TEST_F(SettingsWindow, OpensWithTheCustomWebsitesSortedByName) {
  // Stored in the wrong order on purpose. By character code "Z" (90) would come before "a" (97),
  // so alpha on top shows that the sort ignores case.
  settings_.AddWebsiteListToFile("Zeta", "zeta.example");
  settings_.AddWebsiteListToFile("alpha", "alpha.example");
  settings_.SetCustomSiteStatus("Zeta", 1);
  Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{" alpha|alpha.example|0", " Zeta|zeta.example|1"}));
  EXPECT_EQ(dlg_.windowTitle(), "Settings - Hostgarde");
  EXPECT_TRUE(name_->hasFocus());
  EXPECT_EQ(password_->echoMode(), QLineEdit::Password);
  ExpectEditorReset();
  // Sorted, yet no header shows a direction; a click shows one, and the next opening none again.
  const CHeaderCtrlEx& header = *List().GetHeaderCtrl();
  for (int column : {0, 1}) {
    EXPECT_EQ(header.SortMarkOf(column), CHeaderCtrlEx::SortMark::None) << column;
  }
  ClickHeader(1);
  EXPECT_NE(header.SortMarkOf(1), CHeaderCtrlEx::SortMark::None);
  // Hiding and showing the same window object counts as a new opening: the mark must go and the
  // rows must be back in name order.
  dlg_.hide();
  Open();
  EXPECT_EQ(header.SortMarkOf(1), CHeaderCtrlEx::SortMark::None);
  EXPECT_EQ(Rows(), (std::vector<std::string>{" alpha|alpha.example|0", " Zeta|zeta.example|1"}));
}

TEST_F(SettingsWindow, TypingInTheListFindsAWebsiteByItsName) {
  settings_.AddWebsiteListToFile("Zeta", "zeta.example");
  settings_.AddWebsiteListToFile("alpha", "alpha.example");
  Open();
  // A widget receives the keyboard focus only in the active window, so the window is activated
  // before the list is given the focus.
  QApplication::setActiveWindow(&dlg_);
  List().setFocus(Qt::TabFocusReason);
  // The key is a lower-case z while the cell reads " Zeta": the search has to pass over both the
  // leading blank and the case.
  QTest::keyClick(&List(), Qt::Key_Z);
  // The result is negative when nothing is selected, so it is checked before it serves as a row
  // number.
  ASSERT_GE(List().GetFirstSelectedItem(), 0);
  EXPECT_EQ(List().GetItemText(List().GetFirstSelectedItem(), 0, 100), " Zeta");
}

TEST_F(SettingsWindow, HeaderAndButtonsUseTheFontsOfTheMainWindow) {
  Open();
  // The header's font is the main window's list's, pixel for pixel.
  const QFont header = List().GetHeaderCtrl()->font();
  // QFontInfo gives the size actually used, which makes fonts comparable even if one was set in
  // points. QFont::pixelSize() on the next line is -1 for a font set in points, so it also demands
  // a size set in pixels.
  EXPECT_EQ(QFontInfo(header).pixelSize(), QFontInfo(ListHeaderFont()).pixelSize());
  EXPECT_EQ(header.pixelSize(), 12);
  EXPECT_EQ(header.weight(), QFont::DemiBold);
  // Save, Close and Add Website draw their captions in the window's own font, not a bold one.
  for (QPushButton* button : {save_, close_, add_}) {
    // The cast is not checked at run time: these three buttons must stay CxShadeButtons, or this
    // line has to change with them.
    const QFont caption = static_cast<CxShadeButton*>(button)->LabelFont();
    EXPECT_EQ(caption, dlg_.font()) << button->text().toStdString();
    EXPECT_LT(caption.weight(), QFont::DemiBold) << button->text().toStdString();
  }
}

TEST_F(SettingsWindow, EveryColumnCanBeMoved) {
  Open();
  QHeaderView* header = List().header();
  EXPECT_TRUE(header->sectionsMovable());
  // QHeaderView has a separate switch for the first section; sectionsMovable() alone would leave
  // the name column fixed.
  EXPECT_TRUE(header->isFirstSectionMovable());
  // The name column dragged by its header behind the list column.
  const int y = header->height() / 2;
  const QPoint from(header->sectionViewportPosition(0) + 20, y);
  // Three quarters of the way across the target section, because a dragged section changes places
  // only once the pointer has passed the middle of its neighbour.
  const QPoint to(header->sectionViewportPosition(1) + header->sectionSize(1) * 3 / 4, y);
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
  // The first move just exceeds the drag distance, so the press turns into a drag; the second
  // carries the section to its place.
  QTest::mouseMove(header->viewport(), from + QPoint(QApplication::startDragDistance() + 2, 0));
  QTest::mouseMove(header->viewport(), to);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
  // logicalIndex() takes a position on screen and returns the column there: the list column is now
  // first and the name column second.
  EXPECT_EQ(header->logicalIndex(0), 1);
  EXPECT_EQ(header->logicalIndex(1), 0);
}

TEST_F(SettingsWindow, AddStoresFirstThenShowsTheRowHighlighted) {
  Open();
  struct Case {
    const char* typedName;
    const char* typedList;
    const char* row;
  };
  // The first case shows the clean-up of a typed list: the scheme goes, capitals become small and
  // the empty entries between or after commas vanish. The name gets a capital first letter, "news"
  // to "News"; "9gag" starts with a digit and stays as it is.
  const Case cases[] = {
      {"news", "https://Example.COM,,news.example.com,", " News|example.com,news.example.com|0"},
      {"9gag", "9gag.com", " 9gag|9gag.com|0"},
      {"Facebook", "facebook.example", " Facebook|facebook.example|0"},  // built-in names are fine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedName);
    pauses_.clear();
    AddByClick(c.typedName, c.typedList);
    EXPECT_TRUE(messages_.Texts().empty());
    // A new row goes to the end of the list, not to its sorted place; the header click at the end
    // of the test is what sorts it in.
    EXPECT_EQ(Rows().back(), c.row);
    ASSERT_EQ(pauses_.size(), 1u);
    // The expected text is the name cell up to the first bar plus the colours, such as " News:
    // 16777215 on 16737792". Comparing the whole vector also proves that no other row was
    // coloured.
    EXPECT_EQ(pauses_[0],
              std::vector<std::string>{Rows().back().substr(0, Rows().back().find('|')) + ": " +
                                       kHighlight});
    EXPECT_TRUE(ColouredRows().empty());
    ExpectEditorReset();
  }
  EXPECT_EQ(FileRows(),
            "9gag|0|9gag.com\nFacebook|0|facebook.example\nNews|0|example.com,news.example.com\n");
  EXPECT_EQ(Restart().customSiteCount, 3u);
  // An add reports a changed list but asks for no hosts refresh; the new websites come in with
  // status 0.
  EXPECT_TRUE(settings_.websiteListChanged);
  EXPECT_FALSE(settings_.hostsRefreshNeeded);

  // A click on the header sorts the new rows into place (the direction turns at every click).
  ClickHeader(0);
  // The window opens sorted by ascending name, so the first click on that header turns the order
  // round: News, Facebook, 9gag.
  EXPECT_EQ(Rows(), (std::vector<std::string>{" News|example.com,news.example.com|0",
                                              " Facebook|facebook.example|0", " 9gag|9gag.com|0"}));
}

TEST_F(SettingsWindow, RefusedAddsKeepWhatWasTyped) {
  settings_.AddWebsiteListToFile("News", "example.com");
  Open();
  struct Case {
    const char* name;
    const char* list;
    const char* message;
  };
  // The third case differs from the stored "News" in case alone. The last two fail on the list: a
  // blank after the comma, and a path after the domain.
  const Case cases[] = {
      {"", "example.org", "Please enter the Website Name and Website List."},
      {"Other", "", "Please enter the Website Name and Website List."},
      {"nEWS", "example.org", kDuplicate},
      {"Other", "example.org, www.example.org",
       "Website List you have entered is not valid. Please check again and enter the Website list "
       "correctly. \n\nExample: example.com,www.example.com,mail.example.com"},
      {"Other", "example.org/page", nullptr},  // the same invalid-list message
  };
  std::string lastMessage;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.list);
    AddByClick(c.name, c.list);
    // Checked here as well as in ExpectOnlyMessage(), since a fatal failure inside the helper
    // would end just the helper and the loop would go on.
    ASSERT_EQ(messages_.Messages().size(), 1u);
    // A null message stands for the one before it, so such a case must come directly after the
    // case whose message it shares.
    lastMessage = c.message ? c.message : lastMessage;
    ExpectOnlyMessage(lastMessage, MessageIcon::Warning);
    EXPECT_EQ(name_->text().toStdString(), c.name);
    EXPECT_EQ(domains_->text().toStdString(), c.list);
    EXPECT_EQ(dlg_.AddButtonCaption(), "Add Website");
    EXPECT_TRUE(dlg_.settingsModified);
  }
  EXPECT_TRUE(domains_->hasFocus());  // after the invalid-list message
  EXPECT_EQ(FileRows(), "News|0|example.com\n");
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_FALSE(settings_.websiteListChanged);
}

// Enter in the name or domain-list field adds the website typed there and keeps the window open;
// Enter in the password field saves and closes.
TEST_F(SettingsWindow, EnterInTheEditorFieldsAddsInsteadOfSaving) {
  Open();
  Type(name_, "news");
  Type(domains_, "example.com");
  // Return and the keypad's Enter are different keys in Qt; between them the two adds cover both
  // keys and both fields.
  QTest::keyClick(domains_, Qt::Key_Return);
  Type(name_, "chess");
  Type(domains_, "chess.example");
  QTest::keyClick(name_, Qt::Key_Enter);
  EXPECT_TRUE(dlg_.isVisible());
  EXPECT_TRUE(messages_.Texts().empty());
  EXPECT_EQ(FileRows(), "Chess|0|chess.example\nNews|0|example.com\n");

  Type(password_, "pw");
  QTest::keyClick(password_, Qt::Key_Return);
  EXPECT_FALSE(dlg_.isVisible());
  // Saving ends the window with Accepted, while closing it gives Rejected.
  EXPECT_EQ(dlg_.result(), QDialog::Accepted);
  ExpectOnlyMessage(kSaved, MessageIcon::Information);
  EXPECT_EQ(Restart().loginPassword, "pw");
}

TEST_F(SettingsWindow, EditRenamesAndRelists) {
  settings_.AddWebsiteListToFile("Chess", "chess.example");
  settings_.AddWebsiteListToFile("News", "example.com");
  Open();
  struct Case {
    const char* name;
    const char* list;
    const char* fileRows;
    bool hostsRefreshNeeded;
  };
  // The cases build on one another, each editing the row as the last one left it. A new name, or
  // the same name in another case, needs no hosts refresh; a changed domain list does.
  const Case cases[] = {
      {"Daily News", "example.com", "Chess|0|chess.example\nDaily News|0|example.com\n", false},
      {"Daily news", "example.com", "Chess|0|chess.example\nDaily news|0|example.com\n", false},
      {"Daily news", "EXAMPLE.com,www.example.com",
       "Chess|0|chess.example\nDaily news|0|example.com,www.example.com\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both flags are put back before each update, so a value left by the previous case cannot pass
    // for the result of this one.
    settings_.websiteListChanged = false;
    settings_.hostsRefreshNeeded = false;
    pauses_.clear();
    DoubleClickRow(1);
    EXPECT_EQ(dlg_.editItemIndex, 1);
    EXPECT_EQ(dlg_.AddButtonCaption(), "Update");
    EXPECT_TRUE(name_->hasFocus());
    Type(name_, c.name);
    Type(domains_, c.list);
    QTest::mouseClick(add_, Qt::LeftButton);
    EXPECT_TRUE(messages_.Texts().empty());
    EXPECT_EQ(FileRows(), c.fileRows);
    // The renamed website is still row 1: an update changes its row in place.
    EXPECT_EQ(Rows()[1].substr(0, Rows()[1].find('|')), std::string(" ") + c.name);
    ASSERT_EQ(pauses_.size(), 1u);
    EXPECT_EQ(pauses_[0].size(), 1u);
    EXPECT_TRUE(settings_.websiteListChanged);
    EXPECT_EQ(settings_.hostsRefreshNeeded, c.hostsRefreshNeeded);
    ExpectEditorReset();
  }
  EXPECT_EQ(Restart().GetCustomSite(1).name, "Daily news");

  // Update with nothing changed writes nothing (the file may even be gone) but still reports a
  // changed list.
  settings_.websiteListChanged = false;
  SelectRow(1);
  // Edit from the context menu, triggered without showing the menu; it fills the editor as a
  // double click does.
  dlg_.ContextMenu().findChild<QAction*>("menu32780")->trigger();
  EXPECT_EQ(name_->text(), "Daily news");
  // With the file gone any attempt to write would show messages, as FailedUpdateKeepsTheEditor
  // expects, so their absence proves that nothing was written.
  ASSERT_EQ(::unlink(path_.c_str()), 0);
  QTest::mouseClick(add_, Qt::LeftButton);
  EXPECT_TRUE(messages_.Texts().empty());
  EXPECT_TRUE(settings_.websiteListChanged);
}

// A rename onto another website's name, whatever its case, is refused as Add refuses it: such a
// pair would be one website to every lookup by name (a removal of one took both rows).
TEST_F(SettingsWindow, UpdateRefusesTheNameOfAnotherWebsite) {
  settings_.AddWebsiteListToFile("MySite", "mysite.example");
  settings_.AddWebsiteListToFile("Other", "other.example");
  Open();
  // Makes sure that row 1 is the website to be renamed before the rest of the test relies on it.
  ASSERT_EQ(Rows()[1], " Other|other.example|0");
  DoubleClickRow(1);
  Type(name_, "MYSITE");
  QTest::mouseClick(add_, Qt::LeftButton);
  ExpectOnlyMessage(kDuplicate, MessageIcon::Warning);
  // As with a refused add, the typed name stays and the button still says "Update", so the user
  // can correct the name and try again.
  EXPECT_EQ(name_->text(), "MYSITE");
  EXPECT_EQ(dlg_.AddButtonCaption(), "Update");
  EXPECT_EQ(FileRows(), "MySite|0|mysite.example\nOther|0|other.example\n");
  EXPECT_EQ(Rows()[1], " Other|other.example|0");
  EXPECT_FALSE(settings_.websiteListChanged);

  // The website's own name in another case is no other website's.
  DoubleClickRow(0);
  // The double click has moved the edit from the refused row to row 0, so this name is now
  // compared with the other websites and not with its own.
  Type(name_, "MYSITE");
  QTest::mouseClick(add_, Qt::LeftButton);
  EXPECT_TRUE(messages_.Texts().empty());
  EXPECT_EQ(FileRows(), "MYSITE|0|mysite.example\nOther|0|other.example\n");

  // Each removal takes its own row only.
  messages_.AnswerNext(MessageAnswer::Yes);
  SelectRow(1);
  dlg_.ContextMenu().findChild<QAction*>("menu32781")->trigger();
  EXPECT_EQ(FileRows(), "MYSITE|0|mysite.example\n");
  ASSERT_EQ(settings_.customSiteCount, 1u);
  EXPECT_EQ(settings_.GetCustomSite(0).name, "MYSITE");
}

// Sorting the list between Edit and Update does not turn the update onto another website.
TEST_F(SettingsWindow, UpdateFollowsTheEditedWebsiteThroughASort) {
  settings_.AddWebsiteListToFile("Chess", "chess.example");
  settings_.AddWebsiteListToFile("News", "example.com");
  Open();
  DoubleClickRow(0);
  // The click turns the order to descending, so Chess moves from row 0 to row 1 and News takes its
  // place. An update that went by the old row number would now write the domains into News.
  ClickHeader(0);
  ASSERT_EQ(Rows()[0], " News|example.com|0");
  Type(domains_, "chess.example,www.chess.example");
  QTest::mouseClick(add_, Qt::LeftButton);
  EXPECT_TRUE(messages_.Texts().empty());
  EXPECT_EQ(FileRows(), "Chess|0|chess.example,www.chess.example\nNews|0|example.com\n");
  EXPECT_EQ(Rows(), (std::vector<std::string>{" News|example.com|0",
                                              " Chess|chess.example,www.chess.example|0"}));
}

TEST_F(SettingsWindow, FailedUpdateKeepsTheEditor) {
  settings_.AddWebsiteListToFile("News", "example.com");
  Open();
  DoubleClickRow(0);
  Type(domains_, "example.org");
  // Deleted after Edit has filled the fields, so it is the update itself that fails and not the
  // opening of the window.
  ASSERT_EQ(::unlink(path_.c_str()), 0);
  QTest::mouseClick(add_, Qt::LeftButton);
  // Both messages are expected in this order: first the missing file, then the update that could
  // not be done.
  EXPECT_EQ(messages_.Texts(),
            (std::vector<std::string>{
                "Settings file " + path_ +
                    " not found. Please check again or relaunch this application to create new "
                    "Settings file.",
                "Unable to update the Website. Make sure you have proper permissions or try "
                "running this application with administrator rights (sudo, or confirming the "
                "password prompt)"}));
  EXPECT_EQ(messages_.Messages()[1].icon, MessageIcon::Error);
  EXPECT_EQ(dlg_.AddButtonCaption(), "Update");
  EXPECT_EQ(domains_->text(), "example.org");
  // The row and the website in memory both keep the old list, so neither runs ahead of the file
  // after a failed write.
  EXPECT_EQ(Rows(), std::vector<std::string>{" News|example.com|0"});
  EXPECT_EQ(settings_.GetCustomSite(0).list, "example.com");
  EXPECT_FALSE(settings_.websiteListChanged);
}

TEST_F(SettingsWindow, RemoveAsksOnlyTheFirstTimeInARun) {
  for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"}) {
    settings_.AddWebsiteListToFile(name, std::string(name) + ".example");
  }
  Open();
  // First removal through a real right click on the row and a click on the menu item; answered No.
  QTimer::singleShot(0, [] {
    // Runs from a timer because the menu blocks its caller while it is open: the click must be
    // scheduled before the event that opens it.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* remove = menu->findChild<QAction*>("menu32781");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
  });
  QTest::mouseClick(List().viewport(), Qt::RightButton, {}, RowCentre(0));
  // A simulated right click sends the mouse events alone; the context menu request that the window
  // system would add has to be sent by hand.
  QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, RowCentre(0),
                                List().viewport()->mapToGlobal(RowCentre(0)));
  QApplication::sendEvent(List().viewport(), &menuRequest);
  ExpectOnlyMessage(kRemoveQuestion, MessageIcon::Warning);
  EXPECT_EQ(Rows().size(), 4u);
  // Being asked once uses up the question, even when the answer was No.
  EXPECT_FALSE(dlg_.removeWarningPending);

  // Later removals ask nothing.
  struct Case {
    int row;
    const char* removed;
    int selectedAfter;
  };
  // The rows count in the list as the earlier cases left it. Without Alpha it is Bravo, Charlie,
  // Delta, so Delta is row 2; then Charlie is row 1 of two, and removing it leaves Bravo selected
  // at row 0.
  const Case cases[] = {
      {0, "Alpha", 0},   // the next row takes its place
      {2, "Delta", -1},  // the last of several: nothing selected
      {1, "Charlie", 0},
      {0, "Bravo", -1},  // the only one: the list is empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    pauses_.clear();
    SelectRow(c.row);
    DoubleClickRow(c.row);  // Edit fills the fields; the removal empties them
    dlg_.ContextMenu().findChild<QAction*>("menu32781")->trigger();
    EXPECT_TRUE(messages_.Texts().empty());
    ASSERT_EQ(pauses_.size(), 1u);
    // The row is still in the list during the pause, black on red, and leaves it afterwards.
    EXPECT_EQ(pauses_[0], std::vector<std::string>{std::string(" ") + c.removed + ": " + kRemoval});
    EXPECT_EQ(List().GetFirstSelectedItem(), c.selectedAfter);
    EXPECT_EQ(Sqlite3(path_, std::string("SELECT count(*) FROM CustomSites WHERE Name='") +
                                 c.removed + "'"),
              "0\n");
    EXPECT_LT(settings_.FindCustomSite(c.removed), 0);
    ExpectEditorReset();
  }
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(settings_.websiteListChanged);
  // Unlike an add, a removal also asks for a hosts refresh.
  EXPECT_TRUE(settings_.hostsRefreshNeeded);
}

TEST_F(SettingsWindow, AtMostOneHundredWebsites) {
  for (int i = 0; i < 100; ++i) {
    // A result of 1 means stored. The websites share one domain, as the names alone have to
    // differ.
    ASSERT_EQ(settings_.AddWebsiteListToFile("Site " + std::to_string(i), "s.example"), 1);
  }
  Open();
  AddByClick("One more", "more.example");
  ExpectOnlyMessage(
      "You can keep at most 100 custom websites. Please remove a website you no longer need before "
      "adding a new one.",
      MessageIcon::Warning);
  // This refusal empties the fields, unlike the refusals for a wrong name or list, which keep what
  // was typed.
  ExpectEditorReset();
  EXPECT_EQ(Sqlite3(path_, "SELECT count(*) FROM CustomSites"), "100\n");
  EXPECT_FALSE(settings_.websiteListChanged);

  // An update still works at the limit.
  DoubleClickRow(0);
  // Row 0 is "Site 0", the first of these names in text order.
  Type(domains_, "t.example");
  QTest::mouseClick(add_, Qt::LeftButton);
  EXPECT_TRUE(messages_.Texts().empty());
  EXPECT_EQ(Sqlite3(path_, "SELECT SiteList FROM CustomSites WHERE Name='Site 0'"), "t.example\n");
}

TEST_F(SettingsWindow, PasswordSetChangedAndCleared) {
  struct Case {
    std::string typed;
    const char* sealedLength;
  };
  // The lengths fit whole blocks of 16 bytes with at least one byte of padding: 6 letters make 16,
  // 16 letters need a second block and make 32, and the empty text still makes 16.
  const Case cases[] = {
      {"s3cret", "16\n"},
      {"sixteen-letters!", "32\n"},
      {"", "16\n"},  // the sealed empty text: no login at the next start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Open();
    // On each opening the field shows the password saved by the round before, so the last case
    // really clears one.
    EXPECT_EQ(password_->text().toStdString(), settings_.loginPassword);
    Type(password_, c.typed);
    QTest::mouseClick(save_, Qt::LeftButton);
    ExpectOnlyMessage(kSaved, MessageIcon::Information);
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_EQ(dlg_.result(), QDialog::Accepted);
    EXPECT_EQ(SealedLength(), c.sealedLength);
    EXPECT_EQ(settings_.loginPassword, c.typed);
    EXPECT_EQ(Restart().loginPassword, c.typed);
  }
}

TEST_F(SettingsWindow, PasswordFieldHoldsWhatCanBeStored) {
  Open();
  Type(password_, std::string(600, 'p'));
  // What goes beyond the limit is dropped as it is typed, without a message: 499 characters stay
  // of 600, and 99 of 120 in the name.
  EXPECT_EQ(password_->text().size(), 499);
  Type(name_, std::string(120, 'n'));
  EXPECT_EQ(name_->text().size(), 99);
}

TEST_F(SettingsWindow, SaveWithoutTheFileStaysOpen) {
  Open();
  Type(password_, "typed");
  ASSERT_EQ(::unlink(path_.c_str()), 0);
  QTest::mouseClick(save_, Qt::LeftButton);
  ExpectOnlyMessage("Settings file " + path_ +
                        " not found for saving new changes. Please check again or relaunch this "
                        "application to create new Settings file.",
                    MessageIcon::Warning);
  EXPECT_TRUE(dlg_.isVisible());
  EXPECT_EQ(password_->text(), "typed");
  // The password in memory changes only with a successful save, so it is still the empty one from
  // the start.
  EXPECT_EQ(settings_.loginPassword, "");
}

TEST_F(SettingsWindow, CloseAsksOnlyWhenSomethingTypedIsNotStored) {
  Open();
  QTest::mouseClick(close_, Qt::LeftButton);
  EXPECT_TRUE(messages_.Texts().empty());
  EXPECT_FALSE(dlg_.isVisible());
  EXPECT_EQ(dlg_.result(), QDialog::Rejected);

  // Three ways out that must all ask the same question: the button, the Escape key and the
  // window's close box.
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Close", [this] { QTest::mouseClick(close_, Qt::LeftButton); }},
      {"Escape", [this] { QTest::keyClick(name_, Qt::Key_Escape); }},
      {"close box", [this] { dlg_.close(); }},
  };
  for (const auto& [way, closeIt] : ways) {
    SCOPED_TRACE(way);
    Open();
    Type(name_, "half typed");
    // Queued before closeIt(), which returns only after the question has been answered.
    messages_.AnswerNext(MessageAnswer::No);
    closeIt();
    ExpectOnlyMessage(kCloseQuestion, MessageIcon::Warning);
    EXPECT_TRUE(dlg_.isVisible());
    EXPECT_EQ(name_->text(), "half typed");
    messages_.AnswerNext(MessageAnswer::Yes);
    closeIt();
    // Read before the recorder is cleared, because ExpectOnlyMessage() does not check the buttons
    // and would wipe the message.
    EXPECT_EQ(messages_.Messages().at(0).buttons, MessageButtons::YesNo);
    messages_.Clear();
    EXPECT_FALSE(dlg_.isVisible());
    EXPECT_EQ(dlg_.result(), QDialog::Rejected);
  }
  EXPECT_EQ(FileRows(), "");
}

TEST_F(SettingsWindow, CopyCommandsPutTheSelectedTextsOnTheClipboard) {
  settings_.AddWebsiteListToFile("News", "example.com,news.example.com");
  Open();
  SelectRow(0);
  dlg_.ContextMenu().findChild<QAction*>("menu32778")->trigger();
  // The cell reads " News"; the copy comes without the leading blank.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "News");
  dlg_.ContextMenu().findChild<QAction*>("menu32779")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "example.com,news.example.com");
}

TEST(SettingsWindowLink, SeeExamplesOpensTheGuideSection) {
  // Collects the addresses instead of opening them. The launcher refers to this local vector, so
  // the previous one must be put back before the test ends.
  std::vector<std::string> opened;
  const auto previous =
      CStaticHyperLink::SetLauncher([&opened](const std::string& url) { opened.push_back(url); });
  const std::pair<const char*, std::string> configs[] = {
      {"", DefaultSettingsHelpUrl()},
      {"settingsHelpUrl = https://help.example/guide#custom-websites\n",
       "https://help.example/guide#custom-websites"},
  };
  for (const auto& [config, url] : configs) {
    // The configuration is shared by the whole program. It is set before the window is built, and
    // emptied at the end so that later tests get the default address again.
    platform::SetProgramConfig(platform::Config::FromText(config));
    SettingsData settings;
    SettingsDlg dlg(settings);
    dlg.show();
    auto* link = dlg.findChild<CStaticHyperLink*>("examplesLink");
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), url);
  }
  EXPECT_EQ(opened.size(), 2u);
  // Without a setting the link leads to the local guide, at its section on custom websites.
  EXPECT_EQ(opened[0].rfind("file:///", 0), 0u) << opened[0];
  EXPECT_NE(opened[0].find("/guide/index.html#custom-websites"), std::string::npos) << opened[0];
  platform::SetProgramConfig(platform::Config::FromText(""));
  CStaticHyperLink::SetLauncher(previous);
}

// The messages of the data operations belong to the settings window while it is shown, and to
// the main window that owns the settings otherwise (loading at start-up).
TEST(SettingsWindowOwner, MessagesBelongToTheWindowThatRunsTheOperation) {
  MessageRecorder messages;
  ScratchDir dir;
  QWidget mainWindow;
  SettingsData settings;
  platform::WindowMessages mainMessages(&mainWindow);
  settings.SetMessageSink(&mainMessages);
  SettingsDlg dlg(settings, &mainWindow);
  // Nothing creates the directory "missing", so the read and both adds fail, and each failure
  // yields the one message whose owner is checked below.
  settings.SetSettingsFilePath(dir.File("missing") + "/settings.db");
  settings.ReadSettingsFromFile();
  dlg.show();
  settings.AddWebsiteListToFile("News", "example.com");
  dlg.hide();
  settings.AddWebsiteListToFile("News", "example.com");
  const auto shown = messages.Messages();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].owner, static_cast<const QWidget*>(&mainWindow));
  EXPECT_EQ(shown[1].owner, static_cast<const QWidget*>(&dlg));
  EXPECT_EQ(shown[2].owner, static_cast<const QWidget*>(&mainWindow));
}

// As the main window's Settings command uses it: clear the flags, run the window modally, read
// the flags afterwards.
TEST_F(SettingsWindow, ModalRunReportsItsChangesThroughTheFlags) {
  settings_.websiteListChanged = false;
  settings_.hostsRefreshNeeded = false;
  // exec() blocks until the window closes, so the user's steps are scheduled first and run inside
  // its event loop. Open() is called there to find the fields and buttons.
  QTimer::singleShot(0, &dlg_, [this] {
    Open();
    AddByClick("News", "example.com");
    QTest::mouseClick(close_, Qt::LeftButton);
  });
  // The result is Rejected although a website was stored, because an add writes at once and Close
  // merely ends the window. The caller must therefore go by the flags and not by the result.
  EXPECT_EQ(dlg_.exec(), QDialog::Rejected);
  EXPECT_TRUE(messages_.Texts().empty());
  EXPECT_TRUE(settings_.websiteListChanged);
  EXPECT_FALSE(settings_.hostsRefreshNeeded);
  EXPECT_EQ(settings_.customSiteCount, 1u);
}

}  // namespace
