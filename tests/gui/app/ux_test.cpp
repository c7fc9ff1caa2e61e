// What a user who does not use a mouse, uses a screen reader or a dark theme meets: the
// accessible tree of each window, the way Tab walks through it and the keys that act, and the
// contrast of the captions and links as they are drawn, under Fusion's light palette and a dark
// one. The pictures of the main window that the README shows are saved here too.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/hosts/compare.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/verify.h"
#include "core/service/blocking_service.h"
#include "gui/app/about_dlg.h"
#include "gui/app/app_config.h"
#include "gui/app/hosts_bar.h"
#include "gui/app/main_layout.h"
#include "gui/app/quillmere_app.h"
#include "gui/app/quillmere_dlg.h"
#include "gui/controls/contrast.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/hyperlink.h"
#include "gui/controls/list_core.h"
#include "gui/controls/qt_shade.h"
#include "gui/controls/shade_button.h"
#include "gui/controls/status_line.h"
#include "gui/login/login_dlg.h"
#include "gui/platform/qt_message.h"
#include "gui/settings/settings_dlg.h"
#include "message_recorder.h"
#include "scratch_dir.h"

namespace {

// The commands' rewrites keep their backups in a scratch folder, not in the build's.
[[maybe_unused]] ::testing::Environment* const kScratchBackups =
    ::testing::AddGlobalTestEnvironment(new ScratchBackups);

QString ShotPath(const std::string& name) {
  QDir().mkpath(HG_SCREENSHOT_DIR);
  return QString(HG_SCREENSHOT_DIR) + "/" + QString::fromStdString(name);
}

// Fusion's own palette, and a dark one as dark desktop themes give it.
QPalette LightPalette() {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  return fusion->standardPalette();
}

QPalette DarkPalette() {
  const QColor window(53, 53, 53);
  QPalette p(window, window);  // button and window; light, dark, mid and shadow follow
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Base, QColor(42, 42, 42));
  p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(42, 130, 218));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::ToolTipBase, QColor(25, 25, 25));
  p.setColor(QPalette::ToolTipText, Qt::white);
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
  return p;
}

// A palette from the colour lists of a qt6ct colour scheme: 21 colours each, in the order of
// QPalette::ColorRole, for the active, inactive and disabled groups.
QPalette SchemePalette(const char* active, const char* inactive, const char* disabled) {
  QPalette p;
  const std::pair<QPalette::ColorGroup, const char*> groups[] = {
      {QPalette::Active, active}, {QPalette::Inactive, inactive}, {QPalette::Disabled, disabled}};
  for (const auto& [group, list] : groups) {
    const QStringList colours = QString::fromLatin1(list).split(QLatin1Char(','));
    for (int role = 0; role < colours.size() && role < QPalette::NColorRoles; ++role) {
      p.setColor(group, static_cast<QPalette::ColorRole>(role),
                 QColor::fromString(colours[role].trimmed()));
    }
  }
  return p;
}

// qt6ct's "darker" colour scheme, as its darker.conf gives it.
QPalette Qt6ctDarkerPalette() {
  return SchemePalette(
      "#ffffffff, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ffffffff, #ffffffff, "
      "#ffffffff, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #fff9f9f9, #ff0986d3, #ffa70b06, "
      "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff",
      "#ffffffff, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ffffffff, #ffffffff, "
      "#ffffffff, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #fff9f9f9, #ff0986d3, #ffa70b06, "
      "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff",
      "#ff808080, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ff808080, #ffffffff, "
      "#ff808080, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #ff808080, #ff0986d3, #ffa70b06, "
      "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff");
}

// The palette of the Adwaita-Dark style (adwaita-qt), as the style gives it.
QPalette AdwaitaDarkPalette() {
  return SchemePalette(
      "#eeeeec, #373737, #515151, #444444, #1e1e1e, #2a2a2a, #eeeeec, #ffffff, #eeeeec, #2d2d2d, "
      "#353535, #000000, #15539e, #ffffff, #3584e4, #1b6acb, #2d2d2d, #000000, #262626, #ffffff, "
      "#eeeeec",
      "#919190, #353535, #515151, #444444, #1e1e1e, #2a2a2a, #919190, #d6d6d6, #919190, #303030, "
      "#353535, #000000, #15539e, #ffffff, #3584e4, #1b6acb, #303030, #000000, #262626, #ffffff, "
      "#919190",
      "#919190, #323232, #515151, #444444, #1e1e1e, #2a2a2a, #919190, #ffffff, #919190, #2d2d2d, "
      "#323232, #000000, #15539e, #ffffff, #3584e4, #1b6acb, #2d2d2d, #000000, #262626, #ffffff, "
      "#919190");
}

// A desktop's look: a style (empty: the one the program started with) and its palette.
struct Theme {
  std::string name;
  QString style;
  QPalette palette;
};

// The style of that name when this system has it, else Fusion: the palette is tested either way.
QString StyleOrFusion(const QString& name) {
  return QStyleFactory::keys().contains(name, Qt::CaseInsensitive) ? name
                                                                   : QStringLiteral("Fusion");
}

// Fusion's light and dark palettes, qt6ct's "darker" scheme with qt6ct's style, Adwaita-Dark
// with its own style, and the desktop this test runs on (the platform theme and style it was
// started with: the test runs again under the real qt6ct and Adwaita-Dark where they are
// installed).
std::vector<Theme> Themes() {
  std::vector<Theme> themes = {
      {"light", "Fusion", LightPalette()},
      {"dark", "Fusion", DarkPalette()},
      {"qt6ct-darker", StyleOrFusion("qt6ct-style"), Qt6ctDarkerPalette()},
  };
  if (std::unique_ptr<QStyle> adwaita{QStyleFactory::create("Adwaita-Dark")}) {
    themes.push_back({"adwaita-dark", "Adwaita-Dark", adwaita->standardPalette()});
  } else {
    themes.push_back({"adwaita-dark", "Fusion", AdwaitaDarkPalette()});
  }
  // A platform theme may apply its palette once the program runs its events (qt6ct does).
  QCoreApplication::processEvents();
  themes.push_back({"desktop-" + QApplication::style()->name().toStdString(), QString(),
                    QApplication::palette()});
  return themes;
}

// The application's style for a while.
class StyleScope {
 public:
  explicit StyleScope(const QString& style) : before_(QApplication::style()->name()) {
    if (!style.isEmpty()) {
      QApplication::setStyle(style);
    }
  }
  ~StyleScope() { QApplication::setStyle(before_); }

 private:
  QString before_;
};

// The application's palette for a while.
class PaletteScope {
 public:
  explicit PaletteScope(const QPalette& palette) : before_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~PaletteScope() { QApplication::setPalette(before_); }

 private:
  QPalette before_;
};

// A main window on a scratch hosts file and settings.db: one custom website, two blocked
// websites, a check line under the list.
struct MainWindowFixture {
  ScratchDir dir;
  MessageRecorder messages;
  std::unique_ptr<CQuillmereDlg> dlg;

  MainWindowFixture() {
    WriteFileBytes(dir.File("hosts"), "127.0.0.1 localhost\n");
    dlg = std::make_unique<CQuillmereDlg>();
    dlg->Settings().SetSettingsFilePath(dir.File("settings.db"));
    dlg->SetBackend(std::make_unique<HostsFileBackend>(dir.File("hosts")));
    dlg->OnInitDialog();
    dlg->Settings().AddWebsiteListToFile("News Portal", "news.example,www.news.example");
    dlg->Settings().builtinSiteStatus[0] = 1;
    dlg->Settings().builtinSiteStatus[5] = 1;
    dlg->RefreshListStatus();
    // The hosts file blocks what the table shows, as after a blocking command: no bar.
    dlg->PerformBlockingOperation(BlockingMode::kReapply);
    dlg->RefreshListStatus();
    VerifyReport check;
    check.websites = 2;
    check.names = 17;
    dlg->ShowHostsCheck(check);
  }
  CQuillmereDlg& operator*() { return *dlg; }
  CQuillmereDlg* operator->() { return dlg.get(); }

  // The first row that is blocked (or not), selected: Block or Unblock is enabled for it.
  int SelectFirst(bool blocked) {
    for (int row = 0; row < dlg->Table().RowCount(); ++row) {
      if (dlg->Table().IsBlocked(row) == blocked) {
        dlg->WebsiteList().clearSelection();
        dlg->WebsiteList().SetItemSelected(row, true);
        return row;
      }
    }
    return -1;
  }
};

// ---- The accessible tree ----

struct Node {
  QAccessible::Role role;
  std::string name;
  bool invisible;
  int depth;
};

void Walk(QAccessibleInterface* iface, int depth, std::vector<Node>& out) {
  if (iface == nullptr || !iface->isValid()) {
    return;
  }
  out.push_back({iface->role(), iface->text(QAccessible::Name).toStdString(),
                 bool(iface->state().invisible), depth});
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    ASSERT_NE(child, nullptr) << "child " << i << " of " << out.back().name;
    EXPECT_EQ(iface->indexOfChild(child), i) << out.back().name;
    Walk(child, depth + 1, out);
  }
}

std::vector<Node> Tree(QWidget& window) {
  std::vector<Node> nodes;
  Walk(QAccessible::queryAccessibleInterface(&window), 0, nodes);
  return nodes;
}

bool Has(const std::vector<Node>& nodes, QAccessible::Role role, const std::string& name) {
  return std::any_of(nodes.begin(), nodes.end(),
                     [&](const Node& n) { return n.role == role && n.name == name; });
}

class AccessibleTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No screen reader listens here: the updates go nowhere, but the tree is built as for one.
    QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
    QAccessible::setActive(true);
  }
};

TEST_F(AccessibleTree, MainWindowNamesItsControlsAndHidesWhatIsHidden) {
  MainWindowFixture main;
  const std::vector<Node> nodes = Tree(*main);
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes[0].role, QAccessible::Dialog);
  EXPECT_EQ(nodes[0].name, "Korvane Hostgarde");
  for (const char* button :
       {"Block", "Unblock", "Block All", "Unblock All", "Settings", "Report"}) {
    EXPECT_TRUE(Has(nodes, QAccessible::Button, button)) << button;
  }
  EXPECT_TRUE(Has(nodes, QAccessible::Link, "About"));
  EXPECT_TRUE(Has(nodes, QAccessible::Link, "Help"));
  EXPECT_TRUE(Has(nodes, QAccessible::Table, "Websites"));
  // The list: three columns, and cells without the blank before a website's name.
  for (const char* header : {"Website", "Website Domains List", "Current Status"}) {
    EXPECT_TRUE(Has(nodes, QAccessible::ColumnHeader, header)) << header;
  }
  EXPECT_TRUE(Has(nodes, QAccessible::Cell, "Reddit"));
  EXPECT_TRUE(Has(nodes, QAccessible::Cell, "News Portal"));
  EXPECT_TRUE(Has(nodes, QAccessible::Cell, "Blocked"));
  for (const Node& n : nodes) {
    EXPECT_FALSE(n.invisible) << n.name;
    EXPECT_EQ(n.name.find("Refresh"), std::string::npos) << "a hidden button shows";
    EXPECT_FALSE(n.role == QAccessible::ColumnHeader &&
                 (n.name.empty() || n.name.find("Color Code") != std::string::npos))
        << "a column of no width shows: '" << n.name << "'";
    EXPECT_FALSE(n.role == QAccessible::Cell && !n.name.empty() && n.name[0] == ' ') << n.name;
  }
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&main->WebsiteList());
  ASSERT_NE(list->tableInterface(), nullptr);
  EXPECT_EQ(list->tableInterface()->columnCount(), 3);
  EXPECT_EQ(list->tableInterface()->rowCount(), main->Table().RowCount());
  QAccessibleInterface* reddit = nullptr;
  for (int row = 0; row < list->tableInterface()->rowCount(); ++row) {
    QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
    if (cell->text(QAccessible::Name) == "Reddit") {
      reddit = list->tableInterface()->cellAt(row, 2);
    }
  }
  ASSERT_NE(reddit, nullptr);
  EXPECT_EQ(reddit->text(QAccessible::Name).toStdString(), "Blocked");
}

// The check line under the list is read whole (it may be shown cut to its width): as its name
// and through its text interface, its details as its description; a new outcome is told.
TEST_F(AccessibleTree, TheCheckLineIsReadWholeAndToldWhenItChanges) {
  std::vector<std::pair<QAccessible::Event, QObject*>> events;
  const StatusLine::Announcer before = StatusLine::SetAnnouncer(
      [&](QAccessibleEvent* event) { events.emplace_back(event->type(), event->object()); });
  MainWindowFixture main;
  StatusLine* line = main->HostsCheckLine();
  main->setWindowState(Qt::WindowNoState);
  main->resize(800, 600);
  QApplication::processEvents();
  VerifyReport leaked;
  leaked.websites = 2;
  leaked.names = 17;
  leaked.problems = {{"www.reddit.com",
                      AF_INET,
                      LookupOutcome::kElsewhere,
                      {"192.0.2.9"},
                      LeakCause::kForeignLine,
                      "192.0.2.9"}};
  events.clear();
  main->ShowHostsCheck(leaked);
  const QString whole = QString::fromStdString(VerifySummary(leaked));
  ASSERT_LT(line->text().size(), whole.size()) << "the line is cut to its width";

  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(line);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::StaticText);
  EXPECT_EQ(iface->text(QAccessible::Name), whole);
  EXPECT_EQ(iface->text(QAccessible::Description).toStdString(), VerifyDetails(leaked));
  QAccessibleTextInterface* text = iface->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), whole.size());
  EXPECT_EQ(text->text(0, text->characterCount()), whole);
  EXPECT_EQ(text->text(0, 3), whole.left(3));
  const auto told = [&](QAccessible::Event type) {
    return std::count(events.begin(), events.end(), std::pair{type, static_cast<QObject*>(line)});
  };
  EXPECT_EQ(told(QAccessible::NameChanged), 1);
  EXPECT_EQ(told(QAccessible::TextUpdated), 1);

  // The same outcome again tells nothing new; the line of a running check is told.
  main->ShowHostsCheck(leaked);
  EXPECT_EQ(told(QAccessible::NameChanged), 1);
  main->ShowHostsCheckRunning();
  EXPECT_EQ(told(QAccessible::NameChanged), 2);
  EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Checking the blocked names…");
  StatusLine::SetAnnouncer(before);
}

TEST_F(AccessibleTree, SettingsAndLoginFieldsAreNamed) {
  MainWindowFixture main;
  SettingsDlg settings(main->Settings(), main.dlg.get());
  settings.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
  const std::vector<Node> nodes = Tree(settings);
  for (const char* field : {"Website Name", "Website Domains/Subdomains List", "Login Password"}) {
    EXPECT_TRUE(Has(nodes, QAccessible::EditableText, field)) << field;
  }
  EXPECT_TRUE(Has(nodes, QAccessible::Table, "Custom Websites"));
  EXPECT_TRUE(Has(nodes, QAccessible::ColumnHeader, "Website Name"));
  EXPECT_TRUE(Has(nodes, QAccessible::ColumnHeader, "Website List"));
  EXPECT_TRUE(Has(nodes, QAccessible::Cell, "News Portal"));
  EXPECT_TRUE(Has(nodes, QAccessible::Link, "See Examples Here"));
  for (const Node& n : nodes) {
    EXPECT_FALSE(n.invisible) << n.name;
    EXPECT_FALSE(n.role == QAccessible::ColumnHeader && n.name.empty()) << "the status column";
    EXPECT_NE(n.name, "0") << "the status column's cells";
  }
  settings.hide();

  CLoginDlg login(nullptr, "secret");
  login.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
  const std::vector<Node> loginNodes = Tree(login);
  EXPECT_TRUE(Has(loginNodes, QAccessible::EditableText, "Login Password"));
  EXPECT_TRUE(Has(loginNodes, QAccessible::Button, "Login"));
  EXPECT_TRUE(Has(loginNodes, QAccessible::Button, "Cancel"));
}

// ---- The keyboard ----

// The controls that Tab reaches from the first one, in order, until it comes round again.
std::vector<std::string> TabWalk(QWidget& window, QWidget* first) {
  QApplication::setActiveWindow(&window);
  first->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || (i > 0 && focused == first)) {
      break;
    }
    names.push_back(focused->objectName().toStdString());
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  return names;
}

TEST(Keyboard, TabReachesEveryCommandOfTheMainWindow) {
  MainWindowFixture main;
  // Block or Unblock, whichever the selected row allows, stands between the list and Block All.
  for (bool blocked : {false, true}) {
    ASSERT_GE(main.SelectFirst(blocked), 0);
    EXPECT_EQ(TabWalk(*main, &main->WebsiteList()),
              (std::vector<std::string>{"websiteList", blocked ? "unblockButton" : "blockButton",
                                        "blockAllButton", "unblockAllButton", "settingsButton",
                                        "reportButton", "hostsFileLink", "aboutLink", "helpLink"}));
  }
}

TEST(Keyboard, LinksActOnEnterSpaceAndF1) {
  MainWindowFixture main;
  std::vector<std::string> opened;
  const auto before =
      CStaticHyperLink::SetLauncher([&](const std::string& url) { opened.push_back(url); });
  CStaticHyperLink* help = main->Link(kIdHelp);
  CStaticHyperLink* about = main->Link(kIdAbout);
  QApplication::setActiveWindow(main.dlg.get());

  help->setFocus(Qt::TabFocusReason);
  QTest::keyClick(help, Qt::Key_Space);
  QTest::keyClick(help, Qt::Key_Return);
  main->WebsiteList().setFocus(Qt::TabFocusReason);
  QTest::keyClick(&main->WebsiteList(), Qt::Key_F1);
  EXPECT_EQ(opened, std::vector<std::string>(3, help->LinkUrl()));

  // Enter on "About" opens the About box.
  std::string shown;
  QTimer::singleShot(0, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      shown = box->objectName().toStdString();
      box->close();
    }
  });
  about->setFocus(Qt::TabFocusReason);
  QTest::keyClick(about, Qt::Key_Return);
  EXPECT_EQ(shown, "aboutDialog");
  CStaticHyperLink::SetLauncher(before);
}

TEST(Keyboard, TheContextMenuOpensFromTheKeyboard) {
  MainWindowFixture main;
  QApplication::setActiveWindow(main.dlg.get());
  CEnhancedListCtrl& list = main->WebsiteList();
  list.setFocus(Qt::TabFocusReason);
  list.SetItemSelected(2, true);
  list.SetFocusedItem(2);
  QTest::keyClick(&list, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(main->ContextMenu()->isVisible());
  main->ContextMenu()->hide();
  QTest::keyClick(&list, Qt::Key_Menu);
  EXPECT_TRUE(main->ContextMenu()->isVisible());
  main->ContextMenu()->hide();
}

TEST(Keyboard, CtrlAndAColumnNumberSortsAsAHeaderClickDoes) {
  MainWindowFixture main;
  QApplication::setActiveWindow(main.dlg.get());
  CEnhancedListCtrl& list = main->WebsiteList();
  list.setFocus(Qt::TabFocusReason);
  const auto cells = [&](int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row) {
      texts.push_back(list.GetItemText(row, column, 256));
    }
    return texts;
  };
  const auto sorted = [](std::vector<std::string> texts, bool ascending) {
    std::stable_sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
      return ascending ? CompareSortTexts(a, b) < 0 : CompareSortTexts(b, a) < 0;
    });
    return texts;
  };
  using Mark = CHeaderCtrlEx::SortMark;
  const CHeaderCtrlEx& header = *list.GetHeaderCtrl();
  QHeaderView* view = list.header();
  const auto clickHeader = [&](int column) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(view->sectionViewportPosition(column) + 20, view->height() / 2));
  };

  // Ctrl+2 sorts by the second column; again, the other way; then a click on that header goes on
  // from where the keys left it.
  QTest::keyClick(&list, Qt::Key_2, Qt::ControlModifier);
  const std::vector<std::string> first = cells(kColumnDomains);
  const Mark firstMark = header.SortMarkOf(kColumnDomains);
  ASSERT_NE(firstMark, Mark::None);
  const bool up = first == sorted(first, true);
  EXPECT_EQ(first, sorted(first, up));
  QTest::keyClick(&list, Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(cells(kColumnDomains), sorted(first, !up));
  EXPECT_EQ(header.SortMarkOf(kColumnDomains), firstMark == Mark::Up ? Mark::Down : Mark::Up);
  clickHeader(kColumnDomains);
  EXPECT_EQ(cells(kColumnDomains), first);
  EXPECT_EQ(header.SortMarkOf(kColumnDomains), firstMark);

  // The number counts the columns as they are shown: moved first, Current Status is Ctrl+1.
  view->moveSection(view->visualIndex(kColumnStatus), 0);
  QTest::keyClick(&list, Qt::Key_1, Qt::ControlModifier);
  const Mark statusMark = header.SortMarkOf(kColumnStatus);
  ASSERT_NE(statusMark, Mark::None);
  EXPECT_EQ(header.SortMarkOf(kColumnDomains), Mark::None);
  const std::vector<std::string> statuses = cells(kColumnStatus);
  EXPECT_TRUE(statuses == sorted(statuses, true) || statuses == sorted(statuses, false));
  // A number past the columns shown does nothing.
  const std::vector<std::string> before = cells(kColumnWebsite);
  QTest::keyClick(&list, Qt::Key_9, Qt::ControlModifier);
  EXPECT_EQ(cells(kColumnWebsite), before);
  EXPECT_EQ(header.SortMarkOf(kColumnStatus), statusMark);
}

TEST(Keyboard, SettingsWindowCommandsHaveKeys) {
  MainWindowFixture main;
  SettingsDlg settings(main->Settings(), main.dlg.get());
  settings.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
  auto* link = settings.findChild<CStaticHyperLink*>("examplesLink");
  EXPECT_EQ(TabWalk(settings, link),
            (std::vector<std::string>{"examplesLink", "nameEdit", "domainsEdit", "addButton",
                                      "websiteList", "passwordEdit", "saveButton", "closeButton"}));
  CEnhancedListCtrl& list = settings.WebsiteList();
  list.setFocus(Qt::TabFocusReason);
  list.SetItemSelected(0, true);
  QTest::keyClick(&list, Qt::Key_F2);  // Edit
  EXPECT_EQ(settings.findChild<QLineEdit*>("nameEdit")->text(), "News Portal");
  EXPECT_EQ(settings.AddButtonCaption(), "Update");

  // The menu key opens the list's menu (Edit, Remove, the copy commands).
  std::vector<std::string> items;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
          items.push_back(action->text().toStdString());
        }
      }
      menu->close();
    }
  });
  list.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&list, Qt::Key_Menu);
  EXPECT_EQ(items,
            (std::vector<std::string>{"Edit", "Remove", "Copy Website Name", "Copy Website List"}));

  main.messages.AnswerNext(platform::MessageAnswer::Yes);
  SettingsDlg::AnimationPause pause = SettingsDlg::SetAnimationPause([](int) {});
  list.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&list, Qt::Key_Delete);  // Remove, after the question
  SettingsDlg::SetAnimationPause(pause);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(main->Settings().customSiteCount, 0u);
  settings.hide();
}

// ---- Contrast, measured from what is drawn ----

// The contrast of a caption against what lies behind it: the window is drawn with the control's
// text and without it; at every pixel drawn in the text's colour (the letters' cores, not their
// smoothed edges) the text's colour is compared with that pixel as drawn without the text. Gives
// the smallest ratio over those pixels, and how many there were.
struct Measured {
  double ratio = 0;
  int pixels = 0;
};

Measured CaptionContrast(const QImage& with, const QImage& without, ColorRef pen) {
  Measured m{100.0, 0};
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      const QRgb a = with.pixel(x, y);
      const QRgb b = without.pixel(x, y);
      const bool inPen = std::abs(qRed(a) - RedOf(pen)) <= 12 &&
                         std::abs(qGreen(a) - GreenOf(pen)) <= 12 &&
                         std::abs(qBlue(a) - BlueOf(pen)) <= 12;
      if (a == b || !inPen) {
        continue;
      }
      ++m.pixels;
      m.ratio = std::min(m.ratio, ContrastRatio(pen, Rgb(qRed(b), qGreen(b), qBlue(b))));
    }
  }
  return m;
}

Measured CaptionContrast(QWidget& window, QWidget& control, ColorRef pen,
                         const std::function<void(bool)>& showText) {
  const QRect area(control.mapTo(&window, QPoint(0, 0)), control.size());
  const QImage with = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  showText(false);
  const QImage without = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  showText(true);
  return CaptionContrast(with, without, pen);
}

void Hover(QWidget* control, bool over) {
  if (over) {
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), control->mapToGlobal(QPointF(3, 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
  } else {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control, &leave);
  }
}

// The contrast of a row's text in one column of the list: the cell is drawn with its text and
// with the table's cell emptied; the changed pixel that stands out most from the cell as drawn
// without the text gives the text's colour (a letter's core), and every pixel drawn in that
// colour is compared with the cell behind it.
Measured RowTextContrast(CQuillmereDlg& main, int row, WebsiteColumn column) {
  CEnhancedListCtrl& list = main.WebsiteList();
  const QModelIndex index = list.model()->index(row, column);
  list.scrollTo(index);
  QRect cell = list.visualRect(index);
  if (column == kColumnWebsite) {
    cell.setLeft(cell.left() + list.iconSize().width() + 4);  // the text, not the row's picture
  }
  const QImage with = list.viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
  const std::string text = main.Table().Cell(row, column);
  main.Table().SetCell(row, column, "");
  const QImage without =
      list.viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
  main.Table().SetCell(row, column, text);
  const auto colour = [](QRgb p) { return Rgb(qRed(p), qGreen(p), qBlue(p)); };
  ColorRef pen = kColorNone;
  double most = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      const double ratio = ContrastRatio(colour(with.pixel(x, y)), colour(without.pixel(x, y)));
      if (with.pixel(x, y) != without.pixel(x, y) && ratio > most) {
        most = ratio;
        pen = colour(with.pixel(x, y));
      }
    }
  }
  return CaptionContrast(with, without, pen);
}

void ExpectReadable(const Measured& m, const std::string& what) {
  std::printf("  %-44s %6.2f:1 over %d pixels\n", what.c_str(), m.ratio, m.pixels);
  EXPECT_GE(m.pixels, 5) << what;
  EXPECT_GE(m.ratio, kTextContrast) << what;
}

// Every text of the main window, as drawn, reads on what lies behind it (4.5:1): the list's rows
// (a plain one, a blocked one in red, the custom website's, the selected one), the captions of
// the buttons with the pointer off and over them, the links on the banner, the check line. The
// banner's background is as light or dark as the palette's window.
void ExpectEveryTextReadable(MainWindowFixture& main, const QPalette& palette) {
  const int plain = main.SelectFirst(false);
  const int blocked = main.SelectFirst(true);
  int custom = -1;
  for (int row = 0; row < main->Table().RowCount(); ++row) {
    custom = main->Table().IsCustomRow(row) ? row : custom;
  }
  ASSERT_TRUE(plain >= 0 && blocked >= 0 && custom >= 0);
  main->WebsiteList().clearSelection();
  for (const auto& [row, what] : {std::pair{plain, "row"}, std::pair{blocked, "blocked row"},
                                  std::pair{custom, "custom row"}}) {
    for (WebsiteColumn column : {kColumnWebsite, kColumnDomains, kColumnStatus}) {
      ExpectReadable(RowTextContrast(*main, row, column),
                     std::string(what) + ", column " + std::to_string(column));
    }
  }
  main->WebsiteList().SetItemSelected(plain, true);
  ExpectReadable(RowTextContrast(*main, plain, kColumnWebsite), "selected row");

  // Block with a website that is not blocked selected, Unblock with one that is.
  for (int id : {kIdBlock, kIdUnblock, kIdBlockAll, kIdUnblockAll, kIdSettings, kIdReport}) {
    main.SelectFirst(id == kIdUnblock);
    CxShadeButton* button = main->Button(id);
    ASSERT_TRUE(button->isEnabled()) << id;
    const QString caption = button->text();
    auto show = [&](bool on) { button->setText(on ? caption : QString()); };
    for (bool over : {false, true}) {
      Hover(button, over);
      const ColorRef pen = over ? button->HoverTextColor() : button->TextColor();
      ExpectReadable(CaptionContrast(*main, *button, pen, show),
                     caption.toStdString() + (over ? " (pointer over it)" : ""));
    }
    Hover(button, false);
  }
  for (int id : {kIdHostsFileLink, kIdHelp, kIdAbout}) {
    CStaticHyperLink* link = main->Link(id);
    const QString caption = link->text();
    auto show = [&](bool on) { link->setText(on ? caption : QString()); };
    for (bool over : {false, true}) {
      Hover(link, over);
      ExpectReadable(CaptionContrast(*main, *link, link->CurrentColor(), show),
                     "link " + caption.toStdString() + (over ? " (pointer over it)" : ""));
    }
    Hover(link, false);
  }
  QLabel* line = main->HostsCheckLine();
  const QString lineText = line->text();
  ExpectReadable(
      CaptionContrast(*main, *line, FromQColor(line->palette().color(QPalette::WindowText)),
                      [&](bool on) { line->setText(on ? lineText : QString()); }),
      "check line");

  QWidget* banner = main->findChild<QWidget*>("bannerPicture");
  const QImage picture = banner->grab(QRect(400, 0, 400, banner->height())).toImage();
  const QRgb back = picture.pixel(picture.width() / 2, 5);
  EXPECT_EQ(IsLightColor(Rgb(qRed(back), qGreen(back), qBlue(back))),
            IsLightColor(FromQColor(palette.color(QPalette::Window))))
      << std::hex << back;
}

// Under each theme, with a picture of each.
TEST(Contrast, EveryTextOfTheMainWindowReadsUnderLightAndDarkThemes) {
  for (const Theme& theme : Themes()) {
    SCOPED_TRACE(theme.name);
    StyleScope style(theme.style);
    PaletteScope scope(theme.palette);
    std::printf("%s: style %s\n", theme.name.c_str(),
                QApplication::style()->name().toUtf8().constData());
    MainWindowFixture main;
    main->setWindowState(Qt::WindowNoState);
    main->resize(1280, 800);
    QApplication::processEvents();
    ExpectEveryTextReadable(main, theme.palette);
    main->WebsiteList().clearSelection();
    main->WebsiteList().SetItemSelected(3, true);
    EXPECT_TRUE(main->grab().save(ShotPath("theme-" + theme.name + ".png")));
  }
}

// A dark theme chosen while the window is open (or applied by the desktop only once the program
// runs its events): the shades, the banner, the captions and the check line follow it.
TEST(Contrast, ADarkThemeChosenWhileTheWindowIsOpenIsFollowed) {
  PaletteScope light(LightPalette());
  MainWindowFixture main;
  main->setWindowState(Qt::WindowNoState);
  main->resize(1280, 800);
  QApplication::processEvents();
  const QPalette darker = Qt6ctDarkerPalette();
  PaletteScope dark(darker);
  // The change as the window's thread takes it, and what it hands on to its next turn.
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  ExpectEveryTextReadable(main, darker);
}

TEST(Contrast, TheFocusFrameOfAShadedButtonStandsOut) {
  for (const QPalette& palette : {LightPalette(), DarkPalette()}) {
    PaletteScope scope(palette);
    MainWindowFixture main;
    QApplication::setActiveWindow(main.dlg.get());
    CxShadeButton* button = main->Button(kIdSettings);
    const QImage unfocused = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = button->grab().toImage();
    const QRgb frame = button->FocusFrameColor().rgb();
    int framePixels = 0;
    for (int y = 0; y < focused.height(); ++y) {
      for (int x = 0; x < focused.width(); ++x) {
        framePixels += (focused.pixel(x, y) & 0xFFFFFF) == (frame & 0xFFFFFF) &&
                               unfocused.pixel(x, y) != focused.pixel(x, y)
                           ? 1
                           : 0;
      }
    }
    // Two pixels wide all round, less the corners the margin leaves.
    EXPECT_GE(framePixels, 2 * (button->width() + button->height()));
    EXPECT_GE(ContrastRatio(FromQColor(button->FocusFrameColor()),
                            FromQColor(palette.color(QPalette::Button))),
              3.0);
    focused.save(ShotPath(
        std::string("focused-button-") +
        (IsLightColor(FromQColor(palette.color(QPalette::Button))) ? "light" : "dark") + ".png"));
  }
}

// ---- The README's pictures ----

TEST(ReadmePictures, MainWindowLightAt1280x800AndDarkAt1920x1080) {
  struct Picture {
    const char* name;
    Theme theme;
    QSize size;
  };
  std::map<std::string, Theme> themes;
  for (const Theme& theme : Themes()) {
    themes[theme.name] = theme;
  }
  const Picture pictures[] = {
      {"main-window-light-1280x800.png", themes["light"], {1280, 800}},
      {"main-window-dark-1920x1080.png", themes["dark"], {1920, 1080}},
      {"main-window-qt6ct-darker-1280x800.png", themes["qt6ct-darker"], {1280, 800}},
      {"main-window-adwaita-dark-1280x800.png", themes["adwaita-dark"], {1280, 800}}};
  for (const Picture& picture : pictures) {
    StyleScope style(picture.theme.style);
    PaletteScope scope(picture.theme.palette);
    MainWindowFixture main;
    main->setWindowState(Qt::WindowNoState);
    main->resize(picture.size);
    main->WebsiteList().SetItemSelected(3, true);
    QApplication::processEvents();
    ASSERT_EQ(main->size(), picture.size);
    EXPECT_TRUE(main->grab().save(ShotPath(picture.name)));
  }
  PaletteScope dark(DarkPalette());
  MainWindowFixture main;
  SettingsDlg settings(main->Settings(), main.dlg.get());
  settings.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
  EXPECT_TRUE(settings.grab().save(ShotPath("settings-window-dark.png")));
  settings.hide();
}

// ---- Translations ----

// The program in German for a while: the locale, and the translations it asks for.
class GermanScope {
 public:
  GermanScope() : before_(QLocale()) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    installed_ = InstallTranslations(QLocale());
  }
  ~GermanScope() {
    InstallTranslations(QLocale(QLocale::English));
    QLocale::setDefault(before_);
  }
  bool Installed() const { return installed_; }

 private:
  QLocale before_;
  bool installed_ = false;
};

// The file behind a file URL of the guide, without its anchor.
std::string GuideFileOf(const std::string& url) {
  const QUrl parsed(QString::fromStdString(url));
  return parsed.isLocalFile() ? parsed.toLocalFile().toStdString() : std::string();
}

TEST(Translation, HelpOpensTheGuideInTheWindowsLanguage) {
  // The guide lies beside this test as beside the program, in English and in German.
  std::vector<std::string> opened;
  const auto before =
      CStaticHyperLink::SetLauncher([&](const std::string& url) { opened.push_back(url); });
  {
    GermanScope german;
    ASSERT_TRUE(german.Installed());
    MainWindowFixture main;
    QApplication::setActiveWindow(main.dlg.get());
    main->WebsiteList().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&main->WebsiteList(), Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1u);
    const std::string guide = GuideFileOf(opened[0]);
    EXPECT_EQ(guide.substr(guide.rfind('/')), "/index.de.html") << opened[0];
    const std::string text = ReadFileBytes(guide);
    EXPECT_NE(text.find("<html lang=\"de\">"), std::string::npos);
    // The About box and the settings window's help lead to sections of the same guide.
    for (const std::string& url : {WebUrl(), DefaultSettingsHelpUrl()}) {
      EXPECT_EQ(GuideFileOf(url), guide) << url;
      const std::string anchor = url.substr(url.find('#') + 1);
      EXPECT_NE(text.find("id=\"" + anchor + "\""), std::string::npos) << url;
    }
  }
  MainWindowFixture main;
  main->Link(kIdHelp)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(main->Link(kIdHelp), Qt::Key_Space);
  ASSERT_EQ(opened.size(), 2u);
  const std::string guide = GuideFileOf(opened[1]);
  EXPECT_EQ(guide.substr(guide.rfind('/')), "/index.html") << opened[1];
  EXPECT_NE(ReadFileBytes(guide).find("<html lang=\"en\">"), std::string::npos);
  CStaticHyperLink::SetLauncher(before);
}

TEST(Translation, AGermanLocaleShowsTheWindowsAndMessagesInGerman) {
  {
    GermanScope german;
    ASSERT_TRUE(german.Installed());
    MainWindowFixture main;
    EXPECT_EQ(main->Button(kIdBlock)->text().toStdString(), "Sperren");
    EXPECT_EQ(main->Button(kIdUnblockAll)->text().toStdString(), "Alle freigeben");
    EXPECT_EQ(main->Link(kIdHelp)->text().toStdString(), "Hilfe");
    QAbstractItemModel* model = main->WebsiteList().model();
    EXPECT_EQ(model->headerData(kColumnStatus, Qt::Horizontal).toString().toStdString(),
              "Aktueller Status");
    std::set<std::string> statuses;
    for (int row = 0; row < model->rowCount(); ++row) {
      statuses.insert(model->index(row, kColumnStatus).data().toString().toStdString());
    }
    EXPECT_EQ(statuses, (std::set<std::string>{"Gesperrt", "Nicht gesperrt"}));
    // The table itself, and so the reports and the clipboard, keep the statuses in English.
    for (int row = 0; row < main->Table().RowCount(); ++row) {
      const std::string& status = main->Table().Cell(row, kColumnStatus);
      EXPECT_TRUE(status == "Blocked" || status == "Not Blocked") << status;
    }
    EXPECT_EQ(main->Link(kIdHostsFileLink)->text().toStdString(), "hosts-Datei");
    std::vector<std::string> hostsMenu;
    for (QAction* action : main->findChild<QMenu*>("hostsFileMenu")->actions()) {
      hostsMenu.push_back(action->text().toStdString());
    }
    EXPECT_EQ(hostsMenu, (std::vector<std::string>{
                             "Den Abschnitt des Programms aus der hosts-Datei entfernen",
                             "Die hosts-Datei so wiederherstellen, wie sie vor dem ersten Sperren "
                             "war",
                             "", "Für einen DNS-Server exportieren…", "DNS-Server…"}));
    EXPECT_EQ(main->findChild<QPushButton*>("repairButton")->text().toStdString(), "Reparieren");
    EXPECT_EQ(main->findChild<QPushButton*>("adoptButton")->text().toStdString(), "Übernehmen");
    main->setWindowState(Qt::WindowNoState);
    main->resize(1280, 800);
    QApplication::processEvents();
    EXPECT_EQ(main->findChild<QLabel*>("hostsCheckLine")->text().toStdString().rfind("Alle ", 0),
              0u)
        << main->findChild<QLabel*>("hostsCheckLine")->text().toStdString();
    // Read whole by a screen reader, in German too.
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(main->HostsCheckLine());
    ASSERT_NE(line->textInterface(), nullptr);
    EXPECT_EQ(line->textInterface()->text(0, line->textInterface()->characterCount()),
              QStringLiteral("Alle 17 Namen von 2 Websites werden zu 0.0.0.0 und :: aufgelöst"));
    EXPECT_EQ(line->text(QAccessible::Name), line->textInterface()->text(0, 1000));
    EXPECT_TRUE(main->grab().save(ShotPath("main-window-de.png")));

    // The settings window edits in German: the mode of its Add / Update button is read from the
    // translated caption.
    SettingsDlg settings(main->Settings(), main.dlg.get());
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    EXPECT_EQ(settings.windowTitle().toStdString(), "Einstellungen - Hostgarde");
    EXPECT_TRUE(settings.grab().save(ShotPath("settings-window-de.png")));
    settings.WebsiteList().SetItemSelected(0, true);
    settings.OnEditWebsite();
    EXPECT_EQ(settings.AddButtonCaption(), "Übernehmen");
    settings.findChild<QLineEdit*>("domainsEdit")->setText("news.example,live.news.example");
    SettingsDlg::AnimationPause pause = SettingsDlg::SetAnimationPause([](int) {});
    settings.OnBnClickedAddSource();
    SettingsDlg::SetAnimationPause(pause);
    EXPECT_EQ(settings.AddButtonCaption(), "Hinzufügen");
    EXPECT_EQ(main->Settings().customSiteLists[0], "news.example,live.news.example");
    EXPECT_TRUE(main.messages.Texts().empty());
    settings.hide();
  }

  // A message through the message box the program installs: a whole text, and one filled in
  // with a path.
  GermanScope german;
  platform::InstallQtMessageHandler();
  // The sentences the program composes: the check line, the hosts file's differences and the
  // restore summary, with the German form for each count.
  VerifyReport passed;
  passed.names = 1;
  passed.websites = 1;
  EXPECT_EQ(VerifySummary(passed), "1 Name von 1 Website wird zu 0.0.0.0 und :: aufgelöst");
  passed.names = 4;
  passed.websites = 2;
  EXPECT_EQ(VerifySummary(passed),
            "Alle 4 Namen von 2 Websites werden zu 0.0.0.0 und :: aufgelöst");
  VerifyReport leaked = passed;
  leaked.timeLimit = std::chrono::seconds(3);
  leaked.problems = {{"hulu.com",
                      AF_INET,
                      LookupOutcome::kElsewhere,
                      {"10.0.0.1"},
                      LeakCause::kForeignLine,
                      "10.0.0.1"},
                     {"www.hulu.com", AF_INET, LookupOutcome::kTimedOut, {}, LeakCause::kNone, ""}};
  EXPECT_EQ(VerifySummary(leaked),
            "1 von 4 Namen werden noch anders aufgelöst: hulu.com (10.0.0.1). Wahrscheinliche "
            "Ursache: eine Zeile der hosts-Datei außerhalb des Abschnitts des Programms ordnet "
            "ihn 10.0.0.1 zu; 1 von 4 Namen haben innerhalb von 3 s nicht geantwortet");
  const std::string details = VerifyDetails(leaked);
  EXPECT_NE(details.find("www.hulu.com (IPv4): keine Antwort innerhalb von 3 s"), std::string::npos)
      << details;
  EXPECT_NE(details.find("Entfernen oder ändern Sie die Zeilen"), std::string::npos) << details;
  VerifyReport edited = passed;
  edited.problems = {{"hulu.com",
                      AF_INET,
                      LookupOutcome::kElsewhere,
                      {"1.2.3.4"},
                      LeakCause::kEditedSection,
                      "1.2.3.4"}};
  edited.stillBlocked = {{"www.reddit.com", {3}}, {"reddit.com", {4, 9}}};
  EXPECT_EQ(VerifySummary(edited),
            "1 von 4 Namen werden noch anders aufgelöst: hulu.com (1.2.3.4). Wahrscheinliche "
            "Ursache: eine Zeile im Abschnitt des Programms ordnet ihn 1.2.3.4 zu: ein anderes "
            "Programm hat den Abschnitt bearbeitet; 2 freigegebene Namen werden noch von anderen "
            "Zeilen der hosts-Datei gesperrt: www.reddit.com (Zeile 3), reddit.com (Zeilen 4, 9)");
  const std::string editedDetails = VerifyDetails(edited);
  EXPECT_NE(editedDetails.find("\n  reddit.com: freigegeben, aber noch gesperrt durch Zeilen 4, 9 "
                               "der hosts-Datei\n"),
            std::string::npos)
      << editedDetails;
  EXPECT_NE(editedDetails.find("Diese Zeilen liegen außerhalb des Abschnitts des Programms"),
            std::string::npos)
      << editedDetails;
  HostsComparison comparison;
  comparison.inStep = false;
  comparison.blockedNotShown = {"Hulu"};
  comparison.strayLines = {"0.0.0.0 a.example", "0.0.0.0 b.example"};
  EXPECT_EQ(comparison.Texts(),
            (std::vector<std::string>{
                "Die hosts-Datei sperrt 1 Website, die die Tabelle als nicht gesperrt zeigt: Hulu",
                "2 Zeilen im Abschnitt gehören zu keiner Website der Tabelle: 0.0.0.0 a.example, "
                "0.0.0.0 b.example"}));
  EXPECT_EQ(RestoreSummaryText({{"127.0.0.1 old"}, {}}),
            "1 Zeile kommt zurück:\n  + 127.0.0.1 old\n0 Zeilen fallen weg.\n");

  // Every box that opens is read and closed.
  std::vector<std::string> shown;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown.push_back(box->text().toStdString());
      box->close();
    }
  });
  closer.start();
  platform::ShowMessage(nullptr, kBlockFailedMessage, platform::MessageIcon::Error);
  ScratchDir dir;
  SettingsData settings;
  platform::WindowMessages boxes(nullptr);
  settings.SetMessageSink(&boxes);
  settings.SetSettingsFilePath(dir.File("settings.db"));
  EXPECT_EQ(settings.AddWebsiteListToFile("News", "news.example"), 0);  // no file yet
  closer.stop();
  platform::SetMessageHandler({});
  platform::SetMessageTranslator({});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].rfind("Websites konnten nicht gesperrt oder freigegeben werden.", 0), 0u)
      << shown[0];
  EXPECT_NE(shown[0].find("sudo"), std::string::npos);
  EXPECT_EQ(shown[1], "Die Einstellungsdatei " + dir.File("settings.db") +
                          " wurde nicht gefunden. Bitte prüfen Sie dies oder starten Sie dieses "
                          "Programm neu, um eine neue Einstellungsdatei anzulegen.");
}

}  // namespace
