#include "gui/app/quillmere_dlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <cstdlib>

#include "core/hosts/section.h"
#include "core/platform/clock.h"
#include "core/platform/random.h"
#include "core/service/system_backend.h"
#include "gui/app/about_dlg.h"
#include "gui/app/app_config.h"
#include "gui/app/banner_picture.h"
#include "gui/app/blocking_state.h"
#include "gui/app/desktop.h"
#include "gui/app/hosts_bar.h"
#include "gui/app/quillmere_app.h"
#include "gui/app/row_commands.h"
#include "gui/app/website_list_view.h"
#include "gui/app/website_table_model.h"
#include "gui/controls/contrast.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/hyperlink.h"
#include "gui/controls/qt_shade.h"
#include "gui/controls/resources.h"
#include "gui/controls/shade_button.h"
#include "gui/controls/status_line.h"
#include "gui/login/login_dlg.h"
#include "gui/platform/qt_dialog_units.h"
#include "gui/report/report_save_dialog.h"
#include "gui/shell/shell.h"

namespace {

// Dialog template 102, in dialog units.
constexpr int kTemplateWidth = 507;
constexpr int kTemplateHeight = 341;

constexpr int kAppIcon = 128;
constexpr int kBannerBitmap = 129;
constexpr int kMenuBlockBitmap = 274;
constexpr int kMenuUnblockBitmap = 275;
constexpr int kMenuVisitBitmap = 199;
constexpr int kMenuCopyBitmap = 158;
constexpr int kMenuScheduleBitmap = 282;
constexpr int kMenuBlockForBitmap = 283;

constexpr const char* kHelpToolTip =
    QT_TRANSLATE_NOOP("CQuillmereDlg", "Get more Help on using Hostgarde");
// The check line while the check of what a command wrote runs.
constexpr const char* kHostsCheckRunningText =
    QT_TRANSLATE_NOOP("CQuillmereDlg", "Checking the blocked names…");
// The check line once the hosts file differs from the table after the check.
constexpr const char* kHostsCheckStaleText = QT_TRANSLATE_NOOP(
    "CQuillmereDlg",
    "Out of date: the hosts file has changed since the blocked names were checked");

// The buttons that the apply step disables while it runs.
constexpr int kApplyButtons[] = {kIdRefreshStatus, kIdRefresh, kIdReport,   kIdSettings,
                                 kIdBlock,         kIdUnblock, kIdBlockAll, kIdUnblockAll};

// The decoration of the shaded buttons, in the order it is made.
struct ButtonDecoration {
  int id;
  const char* fontFace;  // nullptr: the button keeps its default caption font
  const char* toolTip;
  int shade;
  int icon;  // 0: no icons
  int disabledIcon;
  int hoverIcon;
  int iconOffset;
};

constexpr ButtonDecoration kButtonDecorations[] = {
    {kIdRefreshStatus, "MS Shell Dlg",
     QT_TRANSLATE_NOOP("CQuillmereDlg", "Refresh the current status of all Websites"), SHADE_VCURVE,
     141, 155, 144, 4},
    {kIdReport, nullptr,
     QT_TRANSLATE_NOOP("CQuillmereDlg", "Generate Hostgarde report to HTML/CSV/XML/JSON file"),
     SHADE_VCURVE, 142, 153, 143, 8},
    {kIdSettings, nullptr,
     QT_TRANSLATE_NOOP("CQuillmereDlg", "Customize Website Blocking operations..."), SHADE_VCURVE,
     202, 203, 204, 8},
    {kIdRefresh, nullptr, QT_TRANSLATE_NOOP("CQuillmereDlg", "Refresh the Website Block list..."),
     SHADE_VCURVE, 276, 277, 278, 8},
    {kIdBlock, "Tahoma", QT_TRANSLATE_NOOP("CQuillmereDlg", "Block the selected Website now"),
     SHADE_DIAGONAL, 0, 0, 0, 0},
    {kIdUnblock, "Tahoma", QT_TRANSLATE_NOOP("CQuillmereDlg", "Unblock the selected Website now"),
     SHADE_DIAGONAL, 0, 0, 0, 0},
    {kIdBlockAll, "Tahoma", QT_TRANSLATE_NOOP("CQuillmereDlg", "Block all the above Websites now"),
     SHADE_DIAGONAL, 0, 0, 0, 0},
    {kIdUnblockAll, "Tahoma",
     QT_TRANSLATE_NOOP("CQuillmereDlg", "Unblock all the above Websites now"), SHADE_DIAGONAL, 0, 0,
     0, 0},
};
constexpr int kButtonFontHeight = 12;
constexpr int kButtonFontWeight = 600;
constexpr ColorRef kButtonHoverTextColor = 0xFF;  // red, made readable on the face

// The context menu: command, text, picture; 0 for the "Copy  >>" popup.
struct MenuItem {
  int command;
  const char* text;
  int bitmap;
};

constexpr MenuItem kMenuItems[] = {
    {kCmdBlock, QT_TRANSLATE_NOOP("CQuillmereDlg", "Block"), kMenuBlockBitmap},
    {kCmdUnblock, QT_TRANSLATE_NOOP("CQuillmereDlg", "Unblock"), kMenuUnblockBitmap},
    {kCmdSchedule, QT_TRANSLATE_NOOP("CQuillmereDlg", "Schedule…"), kMenuScheduleBitmap},
    {kCmdBlockFor, QT_TRANSLATE_NOOP("CQuillmereDlg", "Block for…"), kMenuBlockForBitmap},
    {kCmdBlockAll, QT_TRANSLATE_NOOP("CQuillmereDlg", "Block All"), kMenuBlockBitmap},
    {kCmdUnblockAll, QT_TRANSLATE_NOOP("CQuillmereDlg", "Unblock All"), kMenuUnblockBitmap},
    {kCmdVisitWebsite, QT_TRANSLATE_NOOP("CQuillmereDlg", "Visit Website"), kMenuVisitBitmap},
    {0, QT_TRANSLATE_NOOP("CQuillmereDlg", "Copy  >>"), 0},
};

constexpr MenuItem kCopyMenuItems[] = {
    {kCmdCopyRow, QT_TRANSLATE_NOOP("CQuillmereDlg", "Copy Entire Row"), kMenuCopyBitmap},
    {kCmdCopyWebsite, QT_TRANSLATE_NOOP("CQuillmereDlg", "Copy Website"), kMenuCopyBitmap},
    {kCmdCopyDomains, QT_TRANSLATE_NOOP("CQuillmereDlg", "Copy Website Domains List"),
     kMenuCopyBitmap},
    {kCmdCopyStatus, QT_TRANSLATE_NOOP("CQuillmereDlg", "Copy Current Status"), kMenuCopyBitmap},
};

}  // namespace

CQuillmereDlg::CQuillmereDlg(QWidget* parent)
    : QDialog(parent),
      model_(new WebsiteTableModel(table_, this)),
      list_(new CEnhancedListCtrl(this)),
      messages_(static_cast<QWidget*>(this)),
      backend_(SystemBackend()),
      service_(settings_, *backend_),
      reportDialog_(AskReportSaveFile) {
  setObjectName("mainWindow");
  settings_.SetMessageSink(&messages_);
  setWindowFlags(Qt::Window);  // caption, system menu, resizable frame, minimise and maximise
  setAttribute(Qt::WA_OpaquePaintEvent);  // the paint covers everything: nothing is erased first
  setFont(platform::DialogTemplateFont());
  // The desktop's icon theme holds the installed icon; the compiled-in picture stands in for it.
  appIcon_ = QIcon::fromTheme(kDesktopFileName, ResourceIcon(kAppIcon));
  CreateControls();
}

CQuillmereDlg::~CQuillmereDlg() {
  stopHostsCheck_.store(true);  // a check that is still asking need not finish
  WaitForBlockingWorker();
  // The list and its model go before the table they show.
  delete list_;
  delete model_;
}

// ---- Controls ----

CxShadeButton* CQuillmereDlg::AddButton(int id, const char* caption, const char* name,
                                        const QRect& rect) {
  auto* button = new CxShadeButton(tr(caption), this);
  button->setObjectName(name);
  button->setGeometry(rect);
  connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
  buttons_[id] = button;
  return button;
}

void CQuillmereDlg::CreateControls() {
  const platform::DialogUnits du(font());
  resize(du.Size(kTemplateWidth, kTemplateHeight).boundedTo(AvailableSize()));
  // Centred on its screen: where it stands when restored, and what the login window, shown
  // before it, is centred on.
  if (QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }

  // The banner shows its picture at the picture's own size, cut off by the window's edge.
  banner_ = new BannerPicture(kBannerBitmap, this);
  banner_->setObjectName("bannerPicture");
  banner_->move(0, 0);
  banner_->lower();  // beneath every other control, as the first of the template

  list_->setParent(this);
  list_->setGeometry(du.Rect(7, 61, 492, 191));
  SetUpWebsiteList(*list_, *model_);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { OnRightClickList(list_->viewport()->mapToGlobal(pos)); });
  connect(list_, &CEnhancedListCtrl::itemSelectionChanged, this, &CQuillmereDlg::OnListItemChanged);
  // The table stays still while a blocking command runs: its worker hands the settled rows back
  // in the places they were taken from. Refused like the other commands on the table.
  list_->SetSortAllowed([this] {
    return !g_bBlockingInProgress.load() && !(IsBlockingWorkerRunning() && !checkOnlyWorker_);
  });

  AddButton(kIdBlock, QT_TR_NOOP("Block"), "blockButton", du.Rect(128, 263, 54, 17));
  AddButton(kIdUnblock, QT_TR_NOOP("Unblock"), "unblockButton", du.Rect(194, 263, 54, 17));
  AddButton(kIdBlockAll, QT_TR_NOOP("Block All"), "blockAllButton", du.Rect(260, 263, 54, 17));
  AddButton(kIdUnblockAll, QT_TR_NOOP("Unblock All"), "unblockAllButton",
            du.Rect(325, 263, 54, 17));
  AddButton(kIdRefresh, QT_TR_NOOP("Refresh"), "refreshButton", du.Rect(432, 274, 67, 20))->hide();

  separator_ = new QFrame(this);
  separator_->setObjectName("separatorLine");
  separator_->setFrameShape(QFrame::HLine);
  separator_->setFrameShadow(QFrame::Sunken);
  const QRect line = du.Rect(7, 291, 492, 1);
  separator_->setGeometry(line.x(), line.y(), line.width(), 2);  // shadow and highlight

  const QRect listRect = list_->geometry();
  hostsCheckLine_ = new StatusLine(this);
  hostsCheckLine_->setObjectName("hostsCheckLine");
  hostsCheckLine_->setGeometry(listRect.x(), listRect.bottom() + 2, listRect.width(),
                               kHostsCheckLineHeight);
  hostsCheckLine_->hide();  // until a check has run

  AddButton(kIdRefreshStatus, QT_TR_NOOP("Refresh Status"), "refreshStatusButton",
            du.Rect(7, 306, 91, 22))
      ->hide();
  AddButton(kIdSettings, QT_TR_NOOP("Settings"), "settingsButton", du.Rect(345, 308, 67, 20));
  AddButton(kIdReport, QT_TR_NOOP("Report"), "reportButton", du.Rect(432, 308, 67, 20));

  auto addLink = [&](int id, const char* text, const char* name, const QRect& rect) {
    auto* link = new CStaticHyperLink(tr(text), this, id);
    link->setObjectName(name);
    link->setGeometry(rect);
    links_[id] = link;
  };
  addLink(kIdAbout, QT_TR_NOOP("About"), "aboutLink", du.Rect(441, 39, 27, 8));
  addLink(kIdHelp, QT_TR_NOOP("Help"), "helpLink", du.Rect(477, 39, 24, 8));
  addLink(kIdHostsFileLink, QT_TR_NOOP("Hosts File"), "hostsFileLink", du.Rect(380, 39, 52, 8));
  CreateHostsFileControls();

  // What a screen reader says of the controls that show no text of their own.
  list_->setAccessibleName(tr("Websites"));
  banner_->setAccessibleName(kMainWindowCaption);

  // Tab goes through the controls that act, as they stand: the list, the four blocking
  // buttons, Settings, Report, then the three labels at the top. F1 opens the help.
  QWidget* order[] = {list_,
                      buttons_.at(kIdBlock),
                      buttons_.at(kIdUnblock),
                      buttons_.at(kIdBlockAll),
                      buttons_.at(kIdUnblockAll),
                      buttons_.at(kIdSettings),
                      buttons_.at(kIdReport),
                      links_.at(kIdHostsFileLink),
                      links_.at(kIdAbout),
                      links_.at(kIdHelp)};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  help->setObjectName("helpShortcut");
  connect(help, &QShortcut::activated, this, [this] { links_.at(kIdHelp)->Click(); });
}

void CQuillmereDlg::CreateContextMenu() {
  menu_ = new QMenu(this);
  menu_->setObjectName("websiteMenu");
  auto addItems = [this](QMenu* menu, const auto& items) {
    bool first = true;
    for (const MenuItem& item : items) {
      if (!first) {
        menu->addSeparator();
      }
      first = false;
      if (item.command == 0) {
        QMenu* copy = menu->addMenu(tr(item.text));
        copy->setObjectName("copyMenu");
        continue;
      }
      QAction* action = menu->addAction(ResourceIcon(item.bitmap), tr(item.text));
      const int command = item.command;
      connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
      menuActions_[command] = action;
    }
  };
  addItems(menu_, kMenuItems);
  addItems(menu_->findChild<QMenu*>("copyMenu"), kCopyMenuItems);
}

void CQuillmereDlg::DecorateControls() {
  const QFont linkFont = MakeLogFont("MS Shell Dlg", 14, 700);
  for (auto& [id, link] : links_) {
    link->setFont(linkFont);
    // Never narrower than the text needs.
    link->resize(std::max(link->width(), link->sizeHint().width()),
                 std::max(link->height(), link->sizeHint().height()));
  }
  CStaticHyperLink* help = links_.at(kIdHelp);
  help->SetLinkUrl(HelpUrl());
  help->SetTipEnabled(true);
  help->SetToolTipText(tr(kHelpToolTip).toStdString());
  links_.at(kIdAbout)->SetNotifyParent(true);
  links_.at(kIdHostsFileLink)->SetNotifyParent(true);

  for (const ButtonDecoration& d : kButtonDecorations) {
    CxShadeButton* button = buttons_.at(d.id);
    if (d.fontFace != nullptr) {
      button->SetLabelFont(d.fontFace, kButtonFontHeight, kButtonFontWeight, false, false);
    }
    button->SetTipTexts(tr(d.toolTip).toStdString(), "");
    button->ApplyShade(d.shade);
    // The palette's button text (black in a light theme) and red under the pointer.
    button->UsePaletteTextColors(kButtonHoverTextColor);
    if (d.icon != 0) {
      button->SetIcon(d.icon, d.disabledIcon, d.hoverIcon, d.iconOffset);
    }
  }
  buttons_.at(kIdRefresh)->hide();

  measures_.blockWidth = buttons_.at(kIdBlock)->width();
  measures_.reportWidth = buttons_.at(kIdReport)->width();
  measures_.bannerHeight = banner_->height();
}

QSize CQuillmereDlg::AvailableSize() const {
  const QScreen* screen = this->screen();
  if (screen == nullptr) {
    return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // The frame the window manager adds is not part of the window's own size.
  const QSize frame = frameGeometry().size() - geometry().size();
  return screen->availableGeometry().size() - frame.expandedTo(QSize(0, 0));
}

CxShadeButton* CQuillmereDlg::Button(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

CStaticHyperLink* CQuillmereDlg::Link(int id) const {
  auto it = links_.find(id);
  return it == links_.end() ? nullptr : it->second;
}

QAction* CQuillmereDlg::MenuAction(int command) const {
  auto it = menuActions_.find(command);
  return it == menuActions_.end() ? nullptr : it->second;
}

QWidget* CQuillmereDlg::Control(int id) const {
  switch (id) {
    case kIdWebsiteList:
      return list_;
    case kIdBanner:
      return banner_;
    case kIdSeparator:
      return separator_;
    case kIdHostsCheckLine:
      return hostsCheckLine_;
    default:
      break;
  }
  if (QWidget* button = Button(id)) {
    return button;
  }
  return Link(id);
}

// ---- Start-up ----

int CQuillmereDlg::DoModal() {
  OnInitDialog();
  return exec();
}

bool CQuillmereDlg::OnInitDialog() {
  // The window's icons. (Linux window managers offer programs no system menu to add the About
  // item to: the "About" label is the way to the About box.)
  setWindowIcon(appIcon_);

  // The grain of the shaded pictures and the name of the scratch copy of the hosts file.
  platform::SeedRandom(static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(clock_->Now().time_since_epoch())
          .count()));

  SettingsLoadResult loadResult = SettingsLoadResult::kLoaded;
  if (settingsBeingRead_.valid()) {
    LoadedSettings loaded = settingsBeingRead_.get();
    settings_ = loaded.data;
    settings_.SetMessageSink(&messages_);  // read where no window was
    loadResult = loaded.result;
  } else {
    settings_.InitBuiltinSiteNames();
    loadResult = settings_.LoadSettingsFile();
  }
  settings_.ReportSettingsLoad(loadResult);
  if (!SettingsLoadUsable(loadResult)) {
    // A settings.db that is there but cannot be read holds the real statuses and perhaps a login
    // password: going on with the defaults would skip the login and save them over it. Nothing
    // has been written and the main window was never shown; no destructor runs.
    std::_Exit(kExitSettingsUnusable);
  }

  if (!settings_.loginPassword.empty()) {
    CLoginDlg login(this, settings_.loginPassword);
    if (login.exec() != QDialog::Accepted) {
      // Nothing has been written and the main window was never shown; no destructor runs.
      std::_Exit(0);
    }
  }

  InitMainWindowControls();
  layoutReady_ = true;
  // Never larger than the screen leaves room for: on a small or scaled screen (1920 x 1080 at
  // scale 2 leaves 960 x 540 and less) the window still fits, buttons and all.
  setMinimumSize(QSize(kMinWindowWidth, kMinWindowHeight).boundedTo(AvailableSize()));
  ShowMaximizedOnDesktop(*this);
  // Once, over the window: the custom websites whose stored lists are left out of the hosts file.
  settings_.ReportUncheckedCustomSites();
  // What a lock could not stop lately, now that the window is there to show it over.
  ShowNewTraces(plan_, service_.WallNow());
  return true;
}

int CQuillmereDlg::PerformBlockingOperation(BlockingMode mode) {
  const CommandOutcome outcome = service_.PerformBlockingOperation(table_, mode);
  if (outcome.rowsSettled) {
    // The rows settle and lose their selection before a failed save of the statuses is told.
    DeselectFirstSelectedRow();
  }
  ShowOutcome(outcome);
  CompareHostsFile();
  return outcome.result;
}

void CQuillmereDlg::ShowOutcome(const CommandOutcome& outcome) {
  if (!outcome.message.text.empty()) {
    platform::ShowMessage(static_cast<QWidget*>(this), outcome.message.text, outcome.message.icon);
  }
}

bool CQuillmereDlg::Caller::Confirm(const Confirmation& question) {
  return platform::ShowMessage(static_cast<const QWidget*>(&window_), question.text,
                               platform::MessageIcon::Question,
                               platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
}

void CQuillmereDlg::SetBackend(std::unique_ptr<BlockingBackend> backend) {
  backend_ = std::move(backend);
  service_.SetBackend(*backend_);
}

void CQuillmereDlg::SetClock(const platform::Clock& clock) {
  clock_ = &clock;
  service_.SetClock(clock);
}

void CQuillmereDlg::RefreshListStatus() {
  service_.RefreshListStatus(table_);
  ListSortState& sort = SharedSortState();
  sort.sortColumn = kColumnWebsite;
  sort.ascending = true;
  sort.sortType = list_->ColumnSortType(kColumnWebsite);
  list_->SetSortArrow(kColumnWebsite, true);
  CompareHostsFile();
  // The rebuilt rows are not selected: Block and Unblock wait for a selection (at start too).
  if (!BlockingCommandRuns()) {
    EnableRowCommands();
  }
}

void CQuillmereDlg::DeselectFirstSelectedRow() {
  const int selected = list_->GetFirstSelectedItem();
  if (selected >= 0) {
    list_->ClearSelectedAndFocused(selected);
    list_->RepaintNow();
  }
}

int CQuillmereDlg::InitMainWindowControls() {
  // The list's columns, header, font, row icon and tooltip are set up with the list itself.
  RefreshListStatus();
  CreateContextMenu();
  DecorateControls();
  setWindowTitle(kMainWindowCaption);
  return 1;
}

// ---- Commands ----

void CQuillmereDlg::OnCommand(int id) {
  switch (id) {
    case kIdRefreshStatus:
      OnOK();
      break;
    case kIdCancel:
      OnCancel();
      break;
    case kIdRefresh:
      RefreshListStatus();
      break;
    case kIdBlock:
    case kCmdBlock:
      BlockSelectedWebsite();
      break;
    case kIdUnblock:
    case kCmdUnblock:
      UnblockSelectedWebsite();
      break;
    case kIdBlockAll:
    case kCmdBlockAll:
      BlockAllWebsites();
      break;
    case kIdUnblockAll:
    case kCmdUnblockAll:
      UnblockAllWebsites();
      break;
    case kIdSettings:
      OpenSettings();
      break;
    case kIdReport:
      ExportReport();
      break;
    case kCmdSchedule:
      ScheduleSelectedWebsites();
      break;
    case kCmdBlockFor:
      BlockSelectedWebsitesFor();
      break;
    case kCmdVisitWebsite:
      OnMenuVisitWebsite();
      break;
    case kCmdCopyRow:
      OnMenuCopyrow();
      break;
    case kCmdCopyWebsite:
      OnMenuCopyWebsite();
      break;
    case kCmdCopyDomains:
      OnMenuCopyDomains();
      break;
    case kCmdCopyStatus:
      OnMenuCopyStatus();
      break;
    default:
      break;
  }
}

void CQuillmereDlg::OnOK() {
  // The Enter key reaches a disabled default button no more than a click does.
  if (!Button(kIdRefreshStatus)->isEnabled()) {
    return;
  }
  RefreshListStatus();
}

void CQuillmereDlg::OnCancel() {
  if (g_bBlockingInProgress.load()) {
    platform::ShowMessage(static_cast<QWidget*>(this), kBlockingInProgressMessage,
                          platform::MessageIcon::Warning);
    return;
  }
  QDialog::reject();
}

void CQuillmereDlg::accept() {
  OnOK();  // the OK command never closes the window
}

void CQuillmereDlg::reject() {
  OnCancel();
}

void CQuillmereDlg::BlockSelectedWebsite() {
  MarkSelectedRow(kStatusBlocked);
}

void CQuillmereDlg::UnblockSelectedWebsite() {
  MarkSelectedRow(kStatusNotBlocked);
}

void CQuillmereDlg::BlockAllWebsites() {
  MarkAllRows(kStatusBlocked);
}

void CQuillmereDlg::UnblockAllWebsites() {
  MarkAllRows(kStatusNotBlocked);
}

void CQuillmereDlg::OpenSettings() {
  if (g_bBlockingInProgress.load()) {
    return;
  }
  StopHostsCheckWorker();
  if (!settingsWindow_) {
    settingsWindow_ = std::make_unique<SettingsDlg>(settings_, this);
    settingsWindow_->SetLockCheck([this](const std::string& name) { return LockedMessage(name); });
    SettingsDlg* window = settingsWindow_.get();
    settingsWindow_->SetScheduleCommand(
        [this, window](const std::string& name) { ScheduleFromSettings(name, window); });
  }
  settings_.websiteListChanged = false;
  settings_.hostsRefreshNeeded = false;
  settingsWindow_->exec();  // however it was closed
  // The table follows the changed settings first, so that the rewritten section holds the new
  // domain lists and no longer holds a removed website.
  if (settings_.websiteListChanged) {
    RefreshListStatus();
  }
  if (settings_.hostsRefreshNeeded) {
    ReapplyOnWorker();
  }
}

std::vector<ReportRow> CQuillmereDlg::ReportRows() const {
  return ReportRowsOf(table_);
}

void CQuillmereDlg::ExportReport() {
  ExportStatusReport(static_cast<QWidget*>(this), ReportRows(), reportDialog_);
}

void CQuillmereDlg::OnRightClickList(const QPoint& globalPos) {
  if (g_bBlockingInProgress.load() || menu_ == nullptr) {
    return;
  }
  const int row = list_->GetFirstSelectedItem();
  if (row < 0) {
    return;
  }
  const bool blocked = IsBlockedText(table_.Cell(row, kColumnStatus));
  menuActions_.at(kCmdBlock)->setEnabled(!blocked);
  menuActions_.at(kCmdUnblock)->setEnabled(blocked);
  menu_->popup(globalPos);
}

void CQuillmereDlg::OnMenuVisitWebsite() {
  const int row = list_->GetFirstSelectedItem();
  if (row < 0) {
    return;
  }
  const std::string address = VisitWebsiteAddress(
      table_.Cell(row, kColumnWebsite), table_.Cell(row, kColumnDomains), table_.IsCustomRow(row));
  if (!address.empty()) {
    LaunchInternetExplorer(address);
  }
}

void CQuillmereDlg::CopyFromFirstSelectedRow(const std::function<std::string(int row)>& text) {
  const int row = list_->GetFirstSelectedItem();
  if (row < 0) {
    return;
  }
  const std::string value = text(row);
  CopyToClipboard(value.c_str(), value.size() + 1);
}

void CQuillmereDlg::OnMenuCopyrow() {
  CopyFromFirstSelectedRow([this](int row) {
    return CopyEntireRowText(table_.Cell(row, kColumnWebsite), table_.Cell(row, kColumnDomains),
                             table_.Cell(row, kColumnStatus));
  });
}

void CQuillmereDlg::OnMenuCopyWebsite() {
  CopyFromFirstSelectedRow([this](int row) { return table_.Cell(row, kColumnWebsite); });
}

void CQuillmereDlg::OnMenuCopyDomains() {
  CopyFromFirstSelectedRow([this](int row) { return table_.Cell(row, kColumnDomains); });
}

void CQuillmereDlg::OnMenuCopyStatus() {
  CopyFromFirstSelectedRow([this](int row) { return table_.Cell(row, kColumnStatus); });
}

void CQuillmereDlg::OnListItemChanged() {
  // While a command runs (until it has given the buttons back), Block and Unblock stay as they
  // are: a click on them could not start another one.
  if (BlockingCommandRuns()) {
    return;
  }
  EnableRowCommands();
}

void CQuillmereDlg::EnableRowCommands() {
  const int row = list_->GetFirstSelectedItem();
  const bool blocked = row >= 0 && table_.IsBlocked(row);
  Button(kIdUnblock)->setEnabled(row >= 0 && blocked);
  Button(kIdBlock)->setEnabled(row >= 0 && !blocked);
}

void CQuillmereDlg::OnLinkClicked(int controlId) {
  if (controlId == kIdAbout) {
    ShowAboutBox();
  } else if (controlId == kIdHostsFileLink && !BlockingCommandRuns()) {
    const CStaticHyperLink* link = links_.at(kIdHostsFileLink);
    hostsMenu_->popup(link->mapToGlobal(QPoint(0, link->height())));
  }
}

void CQuillmereDlg::ShowAboutBox() {
  CAboutDlg about(this);
  about.exec();
}

// ---- Blocking commands ----

void CQuillmereDlg::MarkSelectedRow(const char* status) {
  // A check of the hosts file after a re-apply gives way; a worker still finishing (its buttons
  // not yet back) gets no second one beside it.
  StopHostsCheckWorker();
  if (IsBlockingWorkerRunning()) {
    return;
  }
  const int row = list_->GetFirstSelectedItem();
  if (row < 0) {
    return;
  }
  // Taken before the row loses its selection and the command its button.
  focusBeforeCommand_ = focusWidget();
  BlockingService::MarkRows(table_, {row}, status);
  list_->ClearSelectedAndFocused(row);
  ApplyMarks();
}

void CQuillmereDlg::MarkAllRows(const char* status) {
  StopHostsCheckWorker();
  if (IsBlockingWorkerRunning()) {
    return;
  }
  BlockingService::MarkAllRows(table_, status);
  ApplyMarks();
}

void CQuillmereDlg::ApplyMarks() {
  list_->RepaintNow();
  if (worker_.joinable()) {
    worker_.join();  // the last one has ended: it no longer needs this thread
  }
  checkOnlyWorker_ = false;
  stopHostsCheck_.store(false);
  // The command runs from here: the marked rows stay shown for a moment before the worker starts,
  // and meanwhile the window keeps painting and answering, but another command, a sort, the
  // Settings window, the context menu and closing wait as they do while the worker runs.
  workerRunning_.store(true);
  g_bBlockingInProgress.store(true);
  QTimer::singleShot(kMarkedRowsPauseMs, this, [this, rows = table_.Rows()]() mutable {
    worker_ = std::thread(
        [this, rows = std::move(rows)]() mutable { BlockingThreadProc(std::move(rows)); });
  });
}

void CQuillmereDlg::StopHostsCheckWorker() {
  if (checkOnlyWorker_ && IsBlockingWorkerRunning()) {
    stopHostsCheck_.store(true);
    WaitForBlockingWorker();
  }
  if (hostsCheckRunning_) {
    // Cut short, the check tells nothing: the line no longer says that it runs.
    hostsCheckRunning_ = false;
    hostsCheckLine_->hide();
    hostsCheckLine_->SetStatus({}, {});
    list_->SetToolTipNote({});
  }
}

void CQuillmereDlg::CheckWrittenHosts(const WebsiteTable& table,
                                      const std::vector<std::string>& blockedBefore) {
  if (!service_.CanVerify()) {
    return;  // the system's resolver reads nothing this backend writes
  }
  const VerifyReport report = service_.VerifyBlocking(table, blockedBefore, &stopHostsCheck_);
  if (stopHostsCheck_.load()) {
    return;  // cut short: it would tell of names it did not ask
  }
  RunOnWindowThread([this, &report] {
    // A command, the Settings window or the close that stopped the check meanwhile wins: the
    // flag is set on this thread before it waits for the worker.
    if (!stopHostsCheck_.load()) {
      ShowHostsCheck(report);
    }
  });
}

void CQuillmereDlg::ShowHostsCheck(const VerifyReport& report) {
  hostsCheckRunning_ = false;
  hostsCheckStale_ = false;
  // Green or red.
  ShowHostsCheckLine(VerifySummary(report), VerifyDetails(report),
                     report.Passed() ? Rgb(0x1A, 0x7F, 0x37) : Rgb(0xC0, 0x00, 0x00));
}

void CQuillmereDlg::ShowHostsCheckRunning() {
  hostsCheckRunning_ = true;
  hostsCheckStale_ = false;
  const std::string text = tr(kHostsCheckRunningText).toStdString();
  ShowHostsCheckLine(text, text, FromQColor(palette().color(QPalette::WindowText)));
}

void CQuillmereDlg::ShowHostsCheckLine(const std::string& summary, const std::string& details,
                                       ColorRef color) {
  hostsCheckSummary_ = summary;
  hostsCheckColor_ = color;
  // Readable on all of the shaded background (the shade ramp from its shadow to its highlight)
  // in a light theme or a dark one.
  const ShadeColors ramp = SystemShadeColors();
  QPalette palette = hostsCheckLine_->palette();
  palette.setColor(QPalette::WindowText,
                   ToQColor(ReadableOn(color, ramp.shadow, ramp.highlight, kTextContrast)));
  hostsCheckLine_->setPalette(palette);
  hostsCheckLine_->SetStatus(QString::fromUtf8(summary), QString::fromUtf8(details));
  list_->SetToolTipNote(details);
  ElideHostsCheckLine();
  hostsCheckLine_->show();
}

void CQuillmereDlg::MarkHostsCheckStale() {
  if (hostsCheckStale_ || hostsCheckRunning_ || hostsCheckLine_->isHidden()) {
    return;
  }
  hostsCheckStale_ = true;
  const std::string text = tr(kHostsCheckStaleText).toStdString();
  ShowHostsCheckLine(text, text, FromQColor(palette().color(QPalette::WindowText)));
}

void CQuillmereDlg::ElideHostsCheckLine() {
  hostsCheckLine_->setText(hostsCheckLine_->fontMetrics().elidedText(
      QString::fromUtf8(hostsCheckSummary_), Qt::ElideRight, hostsCheckLine_->width()));
}

void CQuillmereDlg::RunOnWindowThread(const std::function<void()>& f) {
  QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
}

void CQuillmereDlg::BlockingThreadProc(std::vector<WebsiteRow> rows) {
  if (!rows.empty()) {
    RunOnWindowThread([this] { DisableCommandButtons(); });
    g_bBlockingInProgress.store(true);
    WebsiteTable work(std::move(rows));
    const std::vector<std::string> blockedBefore = BlockingService::BlockedHosts(work);
    const CommandOutcome outcome =
        service_.PerformBlockingOperation(work, BlockingMode::kSaveStatuses);
    const bool settled = outcome.rowsSettled;
    if (!settled) {
      ShowOutcome(outcome);  // the hosts file was not written: told before the rows go back
    }
    // After a failure this throws the requested statuses away: every row shows its old one.
    for (int row = 0; row < work.RowCount(); ++row) {
      work.ColorBySettledStatus(row);
      work.SetCell(row, kColumnPending, "");
    }
    // The settled rows go back in one step, in the places they were taken from.
    RunOnWindowThread([this, &work, settled] {
      table_.UpdateRows(work.Rows());
      if (settled) {
        DeselectFirstSelectedRow();
      }
    });
    if (settled) {
      // Shown settled and deselected first: then whether the statuses could not be saved.
      ShowOutcome(outcome);
    }
    g_bBlockingInProgress.store(false);
    if (outcome.Done()) {
      platform::ShowMessage(static_cast<QWidget*>(this), kBlockingSuccessMessage,
                            platform::MessageIcon::Information);
    }
    // After the message the commands return, and this worker goes on to check whether what was
    // written blocks the names for the programs of this machine.
    RunOnWindowThread([this, settled] { EnableCommandsAndCheck(settled); });
    if (settled) {
      CheckWrittenHosts(work, blockedBefore);
    }
  }
  g_bBlockingInProgress.store(false);  // set since the rows were marked
  FinishWorker();
}

void CQuillmereDlg::DisableCommandButtons() {
  // A disabled button gives its focus to the next control that takes it (the links at the top);
  // it comes back where it was when the buttons do.
  if (focusBeforeCommand_.isNull()) {
    focusBeforeCommand_ = focusWidget();
  }
  for (int id : kApplyButtons) {
    Button(id)->setEnabled(false);
  }
  focusDuringCommand_ = focusWidget();
}

void CQuillmereDlg::RestoreFocus() {
  QWidget* was = focusBeforeCommand_.data();
  QWidget* moved = focusDuringCommand_.data();
  focusBeforeCommand_.clear();
  focusDuringCommand_.clear();
  // Only where the disabling moved it (not where the user put it meanwhile).
  if (was == nullptr || was == moved || focusWidget() != moved) {
    return;
  }
  // A button that stays disabled (Block and Unblock until the next selection) hands it to the
  // list, where the command was chosen from.
  QWidget* target = was->isEnabled() && was->isVisible() ? was : list_;
  target->setFocus(Qt::OtherFocusReason);
}

void CQuillmereDlg::EnableCommandButtons() {
  if (table_.RowCount() > 0) {
    Button(kIdReport)->setEnabled(true);
  }
  for (int id : {kIdRefreshStatus, kIdSettings, kIdBlockAll, kIdUnblockAll}) {
    Button(id)->setEnabled(true);
  }
  RestoreFocus();
  CompareHostsFile(true);  // the worker's rows are back: the table is what it wrote
}

void CQuillmereDlg::EnableCommandsAndCheck(bool check) {
  EnableCommandButtons();
  if (check && service_.CanVerify()) {
    // From here the worker only checks: a command, the Settings window and closing stop it.
    checkOnlyWorker_ = true;
    ShowHostsCheckRunning();
  }
}

void CQuillmereDlg::FinishWorker() {
  workerRunning_.store(false);
  // Wakes the window's thread if it waits for this worker.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

void CQuillmereDlg::StartHostsFileWorker(HostsFileCommand command, bool rebuild) {
  if (BlockingCommandRuns()) {
    return;
  }
  StopHostsCheckWorker();
  if (worker_.joinable()) {
    worker_.join();
  }
  checkOnlyWorker_ = false;
  stopHostsCheck_.store(false);
  workerRunning_.store(true);
  worker_ =
      std::thread([this, rows = table_.Rows(), command = std::move(command), rebuild]() mutable {
        HostsFileThreadProc(std::move(rows), command, rebuild);
      });
}

void CQuillmereDlg::HostsFileThreadProc(std::vector<WebsiteRow> rows,
                                        const HostsFileCommand& command, bool rebuild) {
  RunOnWindowThread([this] { DisableCommandButtons(); });
  g_bBlockingInProgress.store(true);
  WebsiteTable work(std::move(rows));
  const std::vector<std::string> blockedBefore = BlockingService::BlockedHosts(work);
  const bool written = command(work);
  RunOnWindowThread([this, &work, rebuild] {
    if (rebuild) {
      RefreshListStatus();
    } else {
      table_.UpdateRows(work.Rows());
    }
  });
  g_bBlockingInProgress.store(false);
  RunOnWindowThread([this, written] { EnableCommandsAndCheck(written); });
  if (written) {
    CheckWrittenHosts(work, blockedBefore);
  }
  FinishWorker();
}

void CQuillmereDlg::WaitForBlockingWorker() {
  while (workerRunning_.load()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (worker_.joinable()) {
    worker_.join();
  }
}

// ---- Layout and painting ----

void CQuillmereDlg::LayoutControls(int cx, int cy) {
  const MainWindowLayout layout = ComputeMainWindowLayout(cx, cy, measures_);
  for (const ControlPlacement& p : layout.controls) {
    QWidget* control = Control(p.id);
    if (control == nullptr) {
      continue;
    }
    const int width = p.width == ControlPlacement::kUnchanged ? control->width() : p.width;
    int height = p.height == ControlPlacement::kUnchanged ? control->height() : p.height;
    if (control == separator_) {
      height = 2;  // an etched line is a shadow and a highlight
    }
    control->setGeometry(p.x, p.y, width, height);
    if (p.makeVisible) {
      control->show();
    }
  }
  // The "About" and "Help" labels stand on the banner: their colours must read on the part of
  // the picture behind them.
  for (auto& [id, link] : links_) {
    // The middle of the label's height, where its letters stand (not the banner's edge below).
    const QRect letters = link->geometry().adjusted(0, link->height() / 4, 0, -link->height() / 4);
    const QRect behind = letters & banner_->geometry();
    if (!behind.isEmpty()) {
      const QImage picture = banner_->grab(behind.translated(-banner_->pos())).toImage();
      ColorRef darkest = kColorNone;
      ColorRef lightest = kColorNone;
      double low = 2;
      double high = -1;
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          const QRgb p = picture.pixel(x, y);
          const ColorRef c = Rgb(qRed(p), qGreen(p), qBlue(p));
          const double l = RelativeLuminance(c);
          if (l < low) {
            low = l;
            darkest = c;
          }
          if (l > high) {
            high = l;
            lightest = c;
          }
        }
      }
      link->SetBackdrop(darkest, lightest);
    }
  }
  list_->SetColumnWidth(1, layout.domainsColumnWidth);
  list_->SetColumnWidth(2, layout.statusColumnWidth);
  ElideHostsCheckLine();
  PlaceHostsFileControls();
}

void CQuillmereDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!layoutReady_ || isMinimized()) {
    return;
  }
  resizing_ = true;
  LayoutControls(width(), height());
  resizing_ = false;
  background_.Invalidate();
  update();
}

void CQuillmereDlg::paintEvent(QPaintEvent* event) {
  if (resizing_) {
    return;
  }
  background_.Paint(*this, *event);
  if (shownCallback_) {
    // Once: after the first paint, when the window has been seen.
    QTimer::singleShot(0, this, std::exchange(shownCallback_, nullptr));
  }
}

void CQuillmereDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) {
    // The shades follow the desktop's new palette, and so do the check line's colour and the
    // links' colours on the banner.
    background_.Invalidate();
    if (layoutReady_) {
      // Once every control has taken the new palette: the banner is drawn in it by then.
      QTimer::singleShot(0, this, [this] { LayoutControls(width(), height()); });
    }
    if (!hostsCheckLine_->isHidden()) {
      ShowHostsCheckLine(hostsCheckSummary_, hostsCheckLine_->toolTip().toStdString(),
                         hostsCheckColor_);
    }
    update();
  }
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    background_.Invalidate();
    update();
  }
}

void CQuillmereDlg::keyPressEvent(QKeyEvent* event) {
  // Enter is the OK command (a focused button takes it first); Escape the close request.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    OnCommand(kIdRefreshStatus);
    return;
  }
  QDialog::keyPressEvent(event);
}

void CQuillmereDlg::customEvent(QEvent* event) {
  if (event->type() == LinkClickedEvent::kType) {
    OnLinkClicked(static_cast<LinkClickedEvent*>(event)->ControlId());
    return;
  }
  QDialog::customEvent(event);
}
