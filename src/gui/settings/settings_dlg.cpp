/*
 * Builds a modal window that edits custom websites and a login password on top of a shared
 * settings object. The constructor creates and wires the controls once, while each real showing
 * reloads the fields and list from the settings and routes the settings' messages to this window.
 * One pair of fields serves both adding and updating, and the add button's caption is what tells
 * the two modes apart. A website change is validated, checked for duplicates and saved through the
 * settings before the row on screen is touched. Name cells carry one leading blank that the code
 * reading them has to strip.
 */
#include "gui/settings/settings_dlg.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QStyle>
#include <QThread>
#include <QValidator>
#include <algorithm>
#include <utility>

#include "core/catalogue/ascii.h"
#include "core/platform/config.h"
#include "core/platform/paths.h"
#include "core/service/blocking_service.h"
#include "core/table/website_list.h"
#include "gui/controls/enhanced_list.h"
#include "gui/controls/hyperlink.h"
#include "gui/controls/qt_shade.h"
#include "gui/controls/resources.h"
#include "gui/controls/shade_button.h"
#include "gui/platform/qt_dialog_units.h"
#include "gui/shell/shell.h"

namespace {

// The dialog template in dialog units.
constexpr int kWidth = 403;
constexpr int kHeight = 404;

// Columns of the list: name (after a blank), domain list, status; then the two colour columns.
constexpr int kNameColumn = 0;
constexpr int kListColumn = 1;
constexpr int kStatusColumn = 2;
constexpr int kHeaderHeight = 26;
constexpr int kRowIcon = 247;

// How much of each field is read, as the program's buffers hold it.
constexpr size_t kReadChars = 999;       // name field, cells
// Counted in bytes of UTF-8 when the field is read, but passed to the field itself as a length in
// characters.
constexpr size_t kReadListChars = 9999;  // domain-list field

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kHighlightBack = Rgb(0, 102, 255);
constexpr ColorRef kRemovalBack = Rgb(255, 0, 0);
// Used for both the blue highlight and the red removal flash. With the default pause the window
// handles no input for this long.
constexpr int kAnimationMs = 400;

// Only marked for translation here. Each use passes it through tr(), and the mode test in
// OnBnClickedAddSource compares translated text, so a raw caption on the button would break that
// test in a translated interface.
constexpr const char* kAddCaption = QT_TRANSLATE_NOOP("SettingsDlg", "Add Website");
constexpr const char* kUpdateCaption = QT_TRANSLATE_NOOP("SettingsDlg", "Update");
constexpr const char* kListToolTip =
    QT_TRANSLATE_NOOP("SettingsDlg", "Right click here for more options...");

constexpr const char* kAddFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to add new Website. Make sure you have proper permissions or try running this "
    "application with administrator rights (sudo, or confirming the password prompt)");
constexpr const char* kUpdateFailedText = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to update the Website. Make sure you have proper permissions or try running this "
    "application with administrator rights (sudo, or confirming the password prompt)");
constexpr const char* kRemoveQuestion = HG_TRANSLATE_NOOP(
    "Messages",
    "Are you sure to remove the selected Website from the List? \n\nNote: This warning is shown "
    "only first time.");
constexpr const char* kCloseQuestion =
    HG_TRANSLATE_NOOP("Messages", "Are you sure you want to close without saving any changes?");

// A function-local static, so it exists from the first call on and is shared by every instance of
// the window. Empty means the default sleep in Pause.
SettingsDlg::AnimationPause& InstalledPause() {
  static SettingsDlg::AnimationPause pause;
  return pause;
}

// The default sleeps on the calling thread, so no paint event is handled meanwhile. Callers must
// repaint the list first or the colours they have just set would not be seen.
void Pause(int milliseconds) {
  if (InstalledPause()) {
    InstalledPause()(milliseconds);
  } else {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
  }
}

// A field's text as the program's buffers hold it: UTF-8, at most maxChars bytes.
std::string FieldText(const QLineEdit* field, size_t maxChars) {
  std::string text = field->text().toUtf8().toStdString();
  // The limit counts bytes, not characters: 4000 three-byte characters make 12000 bytes, and a
  // limit of 9999 keeps the first 3333 of them.
  if (text.size() > maxChars) {
    text.resize(maxChars);
  }
  return text;
}

// Strips spaces only, not tabs, from both ends: " News " has its first other character at 1 and
// its last at 4, so four characters from 1 are kept. Text that is empty or all blanks returns
// early, because substr with npos as its start would throw.
std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Keeps a field within the bytes of UTF-8 that the value it is stored in can hold, so that what
// is stored is exactly what was typed.
class Utf8LimitValidator : public QValidator {
 public:
  Utf8LimitValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}
  // Invalid makes the line edit refuse the keystroke or paste. With a limit of 5, "café" is
  // accepted at 5 bytes because é takes two, while "cafés" at 6 is refused.
  State validate(QString& input, int& /*pos*/) const override {
    return input.toUtf8().size() <= maxBytes_ ? Acceptable : Invalid;
  }

 private:
  int maxBytes_;
};

// A control of the template: made with its arguments and the window, named and placed.
template <typename Control, typename... Args>
Control* Place(QWidget* parent, const char* name, const QRect& rect, Args&&... args) {
  // The parent goes last, so a control used here needs a constructor that ends with its parent.
  // The parent owns the result, and nothing here deletes it.
  auto* control = new Control(std::forward<Args>(args)..., parent);
  control->setObjectName(name);
  control->setGeometry(rect);
  return control;
}

void Warn(platform::MessageOwner owner, const char* text) {
  platform::ShowMessage(owner, text, platform::MessageIcon::Warning);
}

}  // namespace

std::string DefaultSettingsHelpUrl() {
  return platform::UserGuideUrl() + "#custom-websites";
}

// Returns the pause installed before, so a caller can put it back afterwards. Passing an empty
// function restores the sleep.
SettingsDlg::AnimationPause SettingsDlg::SetAnimationPause(AnimationPause pause) {
  return std::exchange(InstalledPause(), std::move(pause));
}

// SetUpControls dereferences the pointers that CreateControls assigns, so the order is fixed. The
// websites and the password are not loaded here but in showEvent.
SettingsDlg::SettingsDlg(SettingsData& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName("settingsDialog");
  platform::PrepareTemplateWindow(*this, tr(kSettingsCaption));
  CreateControls();
  SetUpControls();
}

SettingsDlg::~SettingsDlg() = default;

platform::MessageOwner SettingsDlg::MessageBoxOwner() const {
  if (isVisible()) {
    return static_cast<const QWidget*>(this);
  }
  return static_cast<const QWidget*>(parentWidget());
}

CEnhancedListCtrl& SettingsDlg::WebsiteList() {
  return *list_;
}

QMenu& SettingsDlg::ContextMenu() {
  return *menu_;
}

// The controls of template 196, bound to their members.
void SettingsDlg::CreateControls() {
  // Positions are converted with the dialog's own font, so the layout grows and shrinks with it.
  // The font must be final before this line, as nothing is placed again later.
  const platform::DialogUnits du(font());
  setFixedSize(du.Size(kWidth, kHeight));

  auto* banner = Place<QLabel>(this, "bannerPicture", du.Rect(0, 0, 405, 31));
  banner->setPixmap(BannerPixmap(kSettingsBannerBitmap, banner->size(), banner->devicePixelRatioF(),
                                 banner->palette()));

  // The group boxes are siblings of the controls inside their frames, not their parents. Siblings
  // made later are stacked on top, so each box is created before its contents.
  Place<QGroupBox>(this, "addWebsiteGroup", du.Rect(11, 42, 379, 235), tr("Add Website"));
  Place<QLabel>(this, "addWebsiteHint", du.Rect(24, 57, 253, 10),
                tr("Here you can add new Website to Block it"));
  examples_ = Place<CStaticHyperLink>(this, "examplesLink", du.Rect(290, 56, 85, 10),
                                      tr("See Examples Here"));
  examples_->SetControlId(kIdSettingsExamplesLink);
  examples_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Place<QLabel>(this, "nameLabel", du.Rect(25, 76, 96, 10), tr("Website Name:"));
  Place<QLabel>(this, "domainsLabel", du.Rect(139, 76, 240, 10),
                tr("Website Domains/Subdomains List (eg: example.com,mail.example.com):"));
  name_ = Place<QLineEdit>(this, "nameEdit", du.Rect(24, 88, 102, 14));
  domains_ = Place<QLineEdit>(this, "domainsEdit", du.Rect(138, 88, 240, 14));
  add_ = Place<CxShadeButton>(this, "addButton", du.Rect(296, 109, 83, 21), tr(kUpdateCaption));
  schedule_ =
      Place<CxShadeButton>(this, "scheduleButton", du.Rect(24, 109, 83, 21), tr("Schedule…"));
  schedule_->hide();  // until the owner gives it its command
  list_ = Place<CEnhancedListCtrl>(this, "websiteList", du.Rect(24, 140, 354, 123));

  Place<QGroupBox>(this, "passwordGroup", du.Rect(11, 286, 379, 61), tr("Password Protection"));
  Place<QLabel>(this, "passwordHint", du.Rect(24, 302, 353, 10),
                tr("Here you can set the login password to prevent this application from being "
                   "accessed by others."));
  Place<QLabel>(this, "passwordLabel", du.Rect(24, 321, 66, 10), tr("Set Login Password:"));
  password_ = Place<QLineEdit>(this, "passwordEdit", du.Rect(96, 319, 282, 14));
  password_->setEchoMode(QLineEdit::Password);

  save_ = Place<CxShadeButton>(this, "saveButton", du.Rect(115, 362, 66, 21), tr("Save"));
  save_->setDefault(true);
  close_ = Place<CxShadeButton>(this, "closeButton", du.Rect(219, 362, 66, 21), tr("Close"));

  // What a screen reader says of the fields and the list, which show no text of their own.
  name_->setAccessibleName(tr("Website Name"));
  domains_->setAccessibleName(tr("Website Domains/Subdomains List"));
  password_->setAccessibleName(tr("Login Password"));
  list_->setAccessibleName(tr("Custom Websites"));

  // Each call puts the second widget right after the first, so the pairs must stay linked in
  // sequence. The schedule button follows the list because it acts on the row selected there.
  setTabOrder(examples_, name_);
  setTabOrder(name_, domains_);
  setTabOrder(domains_, add_);
  setTabOrder(add_, list_);
  setTabOrder(list_, schedule_);
  setTabOrder(schedule_, password_);
  setTabOrder(password_, save_);
  setTabOrder(save_, close_);
}

// What stays from one showing to the next: columns, pictures, decorations, menu, link, handlers.
void SettingsDlg::SetUpControls() {
  name_->setValidator(new Utf8LimitValidator(static_cast<int>(kMaxSiteNameChars), name_));
  domains_->setMaxLength(static_cast<int>(kReadListChars));
  password_->setValidator(
      new Utf8LimitValidator(static_cast<int>(kMaxSavedPasswordChars), password_));

  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->header()->setSectionsMovable(true);
  list_->InsertColumn(kNameColumn, tr("Website Name").toStdString(), 200);
  // The domain lists take the rest of the list's width, room for its scroll bar left.
  const int rest = list_->width() - 2 * list_->frameWidth() - 200 -
                   list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
  // The width is at least 325. A list 800 wide with a frame of 1 and a scroll bar of 16 leaves 800
  // - 2 - 200 - 16 = 582, which is used; one 500 wide leaves 282, so 325 is taken and the list
  // scrolls sideways.
  list_->InsertColumn(kListColumn, tr("Website List").toStdString(), std::max(325, rest));
  // Zero width keeps the status out of sight while its text stays in the row.
  list_->InsertColumn(kStatusColumn, "", 0);
  list_->LockColumn(kStatusColumn);
  list_->EnableColorColumns();
  list_->SetColumnSortType(kNameColumn, SortText);
  list_->SetColumnSortType(kListColumn, SortText);
  list_->hide();
  list_->SetHeaderHeight(kHeaderHeight);
  list_->show();
  list_->GetHeaderCtrl()->setFont(ListHeaderFont());
  list_->SetImageList({ResourceIcon(kRowIcon)}, QSize(20, 20));
  list_->SetToolTipText(tr(kListToolTip).toStdString());
  // Without this policy the list would not emit customContextMenuRequested, and the connection
  // below would stay silent.
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, &SettingsDlg::OnContextMenu);
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnEditWebsite(); });

  // The window's buttons keep their default caption font.
  DecorateDialogButton(save_,
                       tr("Save the changes you have made to Settings").toStdString().c_str(), 200,
                       253, 254, CaptionFont::kDefault);
  DecorateDialogButton(close_, tr("Close it without saving any changes").toStdString().c_str(), 250,
                       251, 252, CaptionFont::kDefault);
  DecorateDialogButton(add_, tr("Add/Update this Website to the List").toStdString().c_str(), 205,
                       246, 206, CaptionFont::kDefault);
  add_->setText(tr(kAddCaption));
  connect(add_, &QPushButton::clicked, this, [this] { OnBnClickedAddSource(); });
  DecorateDialogButton(
      schedule_, tr("Block the selected Website at set times every week").toStdString().c_str(),
      282, 282, 282, CaptionFont::kDefault);
  schedule_->setText(tr("Schedule…"));
  connect(schedule_, &QPushButton::clicked, this, [this] { OnScheduleWebsite(); });
  connect(list_, &CEnhancedListCtrl::itemSelectionChanged, this,
          [this] { UpdateScheduleButton(); });
  connect(save_, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
  // Goes through the overridden reject(), so the button asks the same question about unsaved text
  // as Escape does.
  connect(close_, &QPushButton::clicked, this, [this] { reject(); });

  // textChanged also fires when code sets the text, unlike textEdited. OnInitDialog and FinishEdit
  // therefore reset the flag after writing to the fields, while OnEditWebsite leaves it set, so
  // closing in the middle of an edit asks first.
  for (QLineEdit* field : {name_, domains_, password_}) {
    connect(field, &QLineEdit::textChanged, this, [this] { settingsModified = true; });
  }
  name_->installEventFilter(this);
  domains_->installEventFilter(this);
  list_->installEventFilter(this);

  menu_ = new QMenu("Menu_Source", this);
  menu_->setObjectName("websiteMenu");
  struct Item {
    int id;
    const char* text;
    int picture;
    void (SettingsDlg::*command)();
  };
  const Item items[] = {
      {kCmdEditWebsite, QT_TR_NOOP("Edit"), 258, &SettingsDlg::OnEditWebsite},
      {kCmdRemoveWebsite, QT_TR_NOOP("Remove"), 173, &SettingsDlg::RemoveWebsiteFromList},
      {kCmdCopyWebsiteName, QT_TR_NOOP("Copy Website Name"), 158, &SettingsDlg::OnCopyWebsiteName},
      {kCmdCopyWebsiteList, QT_TR_NOOP("Copy Website List"), 158, &SettingsDlg::OnCopyWebsiteList},
  };
  for (const Item& item : items) {
    // Puts a separator between entries but none before the first: four entries get three
    // separators.
    if (!menu_->actions().isEmpty()) {
      menu_->addSeparator();
    }
    QAction* action = menu_->addAction(ResourceIcon(item.picture), tr(item.text));
    action->setObjectName(QStringLiteral("menu%1").arg(item.id));
    action->setData(item.id);
    // The member pointer is copied into the lambda. Capturing item by reference would leave it
    // dangling, since the array ends with this function and the menu lives on.
    connect(action, &QAction::triggered, this,
            [this, command = item.command] { (this->*command)(); });
  }

  examples_->SetLinkUrl(
      platform::ProgramConfig().Get(kSettingsHelpUrlKey, DefaultSettingsHelpUrl()));
  examples_->SetTipEnabled(true);
  examples_->SetToolTipText(
      tr("Click here to see more detailed help on adding new Website").toStdString());
  // The palette's link colour (blue in a light theme), red under the pointer.
  examples_->UsePaletteColors(Rgb(255, 0, 0));
}

// Run at every showing: the password in force, the custom websites sorted by name, the editor
// in its Add mode and nothing typed.
void SettingsDlg::OnInitDialog() {
  const std::string& password = settings_.loginPassword;
  // The length is given explicitly, so the conversion does not depend on a terminating zero.
  password_->setText(QString::fromUtf8(password.data(), static_cast<int>(password.size())));
  list_->DeleteAllItems();
  for (uint32_t i = 0; i < settings_.customSiteCount; ++i) {
    const int row = static_cast<int>(i);
    // The leading blank is part of the cell format. Code that compares, edits, copies or saves a
    // name has to take it off, and code that writes the cell has to put it back.
    list_->InsertItem(row, " " + settings_.customSiteNames[i], 0);
    list_->SetItemText(row, kListColumn, settings_.customSiteLists[i]);
    list_->SetItemText(row, kStatusColumn, std::to_string(settings_.customSiteStatus[i]));
  }
  list_->RenumberItems();
  ListSortState& sort = SharedSortState();
  // The sort order reaches the comparison through shared state rather than as an argument of
  // SortItems, so it must be set before that call. The rows are renumbered afterwards because
  // sorting moves them.
  sort.sortColumn = kNameColumn;
  sort.sortType = SortText;
  sort.ascending = true;
  list_->SortItems(&CEnhancedListCtrl::CompareRows, list_);
  list_->RenumberItems();
  // Sorted by name, but no header shows a direction until one is clicked.
  list_->GetHeaderCtrl()->SetSortMark(kNameColumn, CHeaderCtrlEx::SortMark::None);
  name_->clear();
  domains_->clear();
  add_->setText(tr(kAddCaption));
  save_->setDefault(true);
  // Must come after the password and the two fields are written, since those writes set the flag
  // through textChanged.
  settingsModified = false;
  name_->setFocus(Qt::OtherFocusReason);
  UpdateScheduleButton();
}

void SettingsDlg::showEvent(QShowEvent* event) {
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. Handling them here would discard what the user has typed and store this window's own
  // sink as the one to return to.
  if (!event->spontaneous()) {
    sinkBeforeShown_ = settings_.MessageSink();
    settings_.SetMessageSink(&messages_);
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

void SettingsDlg::hideEvent(QHideEvent* event) {
  // Mirrors showEvent: only a hide made by the program gives the sink back, so each switch is
  // undone once.
  if (!event->spontaneous()) {
    settings_.SetMessageSink(sinkBeforeShown_);
  }
  QDialog::hideEvent(event);
}

void SettingsDlg::paintEvent(QPaintEvent* event) {
  background_.Paint(*this, *event);
}

// Enter in the name or domain-list field adds (or updates) the website typed there; while one of
// them has the focus the Add Website / Update button is the default button.
bool SettingsDlg::eventFilter(QObject* watched, QEvent* event) {
  // The list's commands from the keyboard: F2 edits the selected website, Delete removes it (the
  // menu key and Shift+F10 open the context menu with all four).
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The whole modifier set must be empty, so Shift+Delete, for one, goes on to the list's own
    // handling.
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_F2) {
      OnEditWebsite();
      return true;
    }
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Delete) {
      RemoveWebsiteFromList();
      return true;
    }
  }
  if (watched == name_ || watched == domains_) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          OnBnClickedAddSource();
          // Swallows the key. If it went on to the dialog, Enter would also press the default
          // button, which is this same add button while the field has the focus, and the command
          // would run twice.
          return true;
        }
        break;
      }
      case QEvent::FocusIn:
        // When the focus moves between the two fields, the FocusOut of the first makes Save the
        // default and the FocusIn of the second then hands it back to this button. Both events
        // still reach the field through the base call.
        add_->setDefault(true);
        break;
      case QEvent::FocusOut:
        save_->setDefault(true);
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

std::string SettingsDlg::AddButtonCaption() {
  return add_->text().toStdString();
}

void SettingsDlg::OnContextMenu(const QPoint& position) {
  if (list_->GetFirstSelectedItem() < 0) {
    return;
  }
  // For a scrolling view the signal's position is relative to the viewport, so the viewport does
  // the mapping. Mapping from the list itself would put the menu off by the header and frame.
  menu_->exec(list_->viewport()->mapToGlobal(position));
}

void SettingsDlg::SetScheduleCommand(ScheduleCommand command) {
  scheduleCommand_ = std::move(command);
  // An empty command hides the button again, so the owner can also withdraw it.
  schedule_->setVisible(static_cast<bool>(scheduleCommand_));
  UpdateScheduleButton();
}

std::string SettingsDlg::SelectedName() const {
  const int row = list_->GetFirstSelectedItem();
  return row < 0 ? std::string() : TrimBlanks(list_->GetItemText(row, kNameColumn, kReadChars + 1));
}

void SettingsDlg::UpdateScheduleButton() {
  schedule_->setEnabled(list_->GetFirstSelectedItem() >= 0);
}

void SettingsDlg::OnScheduleWebsite() {
  const std::string name = SelectedName();
  // An empty name means that no row is selected or that the name is blank; the command is not run
  // for either.
  if (!name.empty() && scheduleCommand_) {
    scheduleCommand_(name);
  }
}

bool SettingsDlg::RefusedByLock(const std::string& name) {
  // Without an installed check nothing is refused.
  const std::optional<std::string> refusal = lockCheck_ ? lockCheck_(name) : std::nullopt;
  if (refusal) {
    platform::ShowMessage(MessageBoxOwner(), *refusal, platform::MessageIcon::Warning);
  }
  return refusal.has_value();
}

void SettingsDlg::OnEditWebsite() {
  const int row = list_->GetFirstSelectedItem();
  // The row is tested first, so the lock check is not asked about an empty name when nothing is
  // selected.
  if (row < 0 || RefusedByLock(SelectedName())) {
    return;
  }
  editItemIndex = row;
  // The whole cell, blank included, is kept so that UpdateWebsite can recognise the row again
  // after a sort.
  editItemCell_ = list_->GetItemText(row, kNameColumn, kReadChars + 1);
  // " News" is loaded as "News". The test for an empty cell is needed because substr(1) on an
  // empty string throws.
  name_->setText(QString::fromStdString(editItemCell_.substr(editItemCell_.empty() ? 0 : 1)));
  domains_->setText(QString::fromStdString(list_->GetItemText(row, kListColumn, kReadChars + 1)));
  domains_->setCursorPosition(0);  // the list shows from its start
  name_->setFocus(Qt::OtherFocusReason);
  add_->setText(tr(kUpdateCaption));
}

void SettingsDlg::OnBnClickedAddSource() {
  std::string name = FieldText(name_, kReadChars);
  std::string list = FieldText(domains_, kReadListChars);
  if (name.empty() || list.empty()) {
    Warn(MessageBoxOwner(), kEmptyWebsiteFieldsMessage);
    return;
  }
  // Capitalises an ASCII first letter only: "news" becomes "News", while a name starting with a
  // digit or a non-ASCII letter stays as typed. This happens before the duplicate search and the
  // save, so both see the final name.
  if (name[0] >= 'a' && name[0] <= 'z') {
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
  }
  if (list.size() > kMaxTypedListChars) {
    list.resize(kMaxTypedListChars);
  }
  // The same string is passed as both arguments, so what the check leaves in it is what gets
  // stored. A result of 0 refuses the list and keeps both fields for correction.
  if (VerifyWebsiteList(list, list) == 0) {
    Warn(MessageBoxOwner(), kInvalidWebsiteListMessage);
    domains_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The caption is the editor's mode, in the user's language.
  if (add_->text().compare(tr(kUpdateCaption), Qt::CaseInsensitive) == 0) {
    UpdateWebsite(name, list);
  } else {
    AddWebsite(name, list);
  }
}

void SettingsDlg::UpdateWebsite(const std::string& name, const std::string& list) {
  int row = editItemIndex;
  if (row == -1) {
    row = list_->GetFirstSelectedItem();
  } else if (list_->GetItemText(row, kNameColumn, kReadChars + 1) != editItemCell_) {
    // The rows were sorted since Edit: follow the website that Edit loaded, never overwrite
    // the one that took its place.
    for (int r = 0; r < list_->GetItemCount(); ++r) {
      if (list_->GetItemText(r, kNameColumn, kReadChars + 1) == editItemCell_) {
        // Suppose Edit loaded " News" from row 2 and a sort moved it to row 0: row 2 now holds
        // another cell, and the loop finds r = 0. The saved index moves too, so a retry after a
        // refused update starts at the right row.
        editItemIndex = row = r;
        break;
      }
    }
  }
  if (row < 0 || row >= list_->GetItemCount()) {
    return;
  }
  // Two websites whose names differ only in case would be one website to every lookup by name,
  // in memory and in the file: the removal of one would take both rows from the file.
  if (FindRowNamed(name, row) >= 0) {
    Warn(MessageBoxOwner(), kDuplicateWebsiteMessage);
    return;
  }
  // The old name and list are read before the cells are overwritten; the name is also the key by
  // which the settings find the entry to change.
  const std::string oldName = TrimBlanks(list_->GetItemText(row, kNameColumn, kReadChars + 1));
  const std::string oldList = list_->GetItemText(row, kListColumn, kReadChars + 1);
  // A lock that began since Edit still holds the website as it is.
  if (RefusedByLock(oldName)) {
    return;
  }
  // A difference in letter case alone does not count, since domain names ignore case. Changing
  // "News" to "NEWS" with the same list is still saved, but this code then asks for no hosts
  // refresh.
  const bool listChanged = !EqualsIgnoreAsciiCase(oldList, list);
  // A name whose letters only changed case is a change too: the stored name must follow what the
  // list shows.
  if (oldName != name || listChanged) {
    // Saving comes before any change on screen. A result of 0 leaves the row, the typed text and
    // the Update mode untouched, so the user can try again.
    if (settings_.UpdateWebsiteListInFile(name, list, oldName) == 0) {
      platform::ShowMessage(MessageBoxOwner(), kUpdateFailedText, platform::MessageIcon::Error);
      return;
    }
    if (listChanged) {
      settings_.hostsRefreshNeeded = true;
    }
  }
  list_->SetItemSelected(row, true);
  list_->SetFocusedItem(row);
  // Takes off the selection set above, because selection colours would hide the highlight, and
  // returns after the pause. The row flashes with its old text, and the new text appears once it
  // is over.
  Highlight(row);
  list_->SetItemText(row, kNameColumn, " " + name);
  list_->SetItemText(row, kListColumn, list);
  list_->SetRowColor(row, kBlack, kWhite);
  list_->RepaintNow();
  settings_.websiteListChanged = true;
  FinishEdit();
}

void SettingsDlg::AddWebsite(const std::string& name, const std::string& list) {
  const int count = list_->GetItemCount();
  if (count >= kMaxCustomWebsites) {
    Warn(MessageBoxOwner(), kCustomWebsiteLimitMessage);
    // At the limit the typed text is dropped and the editor cleared. A duplicate or a failed save
    // below keeps it, since another name or another try may still succeed.
    FinishEdit();
    return;
  }
  if (FindRowNamed(name) >= 0) {
    Warn(MessageBoxOwner(), kDuplicateWebsiteMessage);
    return;
  }
  if (settings_.AddWebsiteListToFile(name, list) == 0) {
    platform::ShowMessage(MessageBoxOwner(), kAddFailedText, platform::MessageIcon::Error);
    return;
  }
  // The new row goes to the end whatever its name. It takes its sorted place at the next sort or
  // the next showing.
  const int row = list_->InsertItem(count, " " + name, 0);
  list_->SetItemData(row, row);
  list_->SetItemText(row, kListColumn, list);
  list_->SetItemText(row, kStatusColumn, "0");
  Highlight(row);
  list_->SetRowColor(row, kBlack, kWhite);
  list_->RepaintNow();
  settings_.websiteListChanged = true;
  FinishEdit();
}

// Scans every row and compares without the blanks of the cell. The default exceptRow of -1 matches
// no row, so adding checks them all, while an update leaves out its own row and may change just
// the case of its name.
int SettingsDlg::FindRowNamed(const std::string& name, int exceptRow) {
  for (int row = 0; row < list_->GetItemCount(); ++row) {
    if (row != exceptRow &&
        EqualsIgnoreAsciiCase(TrimBlanks(list_->GetItemText(row, kNameColumn, kReadChars + 1)),
                              name)) {
      return row;
    }
  }
  return -1;
}

// Shows a changed row white on blue for a moment; its selection is taken off so the colours show.
void SettingsDlg::Highlight(int row) {
  // Scrolls first, so that the flash is not spent on a row outside the visible part.
  list_->scrollTo(list_->model()->index(row, 0));
  list_->SetItemSelected(row, false);
  list_->SetRowColor(row, kWhite, kHighlightBack);
  list_->RepaintNow();
  Pause(kAnimationMs);
}

void SettingsDlg::FinishEdit() {
  name_->clear();
  domains_->clear();
  add_->setText(tr(kAddCaption));
  // Last on purpose: clearing the fields fires textChanged, which sets this flag.
  settingsModified = false;
}

void SettingsDlg::RemoveWebsiteFromList() {
  const int row = list_->GetFirstSelectedItem();
  if (row < 0) {
    return;
  }
  const std::string cell = list_->GetItemText(row, kNameColumn, kReadChars + 1);
  if (RefusedByLock(TrimBlanks(cell))) {
    return;
  }
  if (removeWarningPending) {
    // Cleared before the answer is known, so answering No also uses up the warning and the next
    // removal proceeds without a question.
    removeWarningPending = false;
    if (platform::ShowMessage(MessageBoxOwner(), kRemoveQuestion, platform::MessageIcon::Warning,
                              platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
      return;
    }
  }
  // Only the one blank added for display is removed here, not other blanks, so the name reaches
  // the settings just as the list was given it. A result of 0 leaves the row in place.
  if (settings_.RemoveWebsiteFromFile(cell.substr(cell.empty() ? 0 : 1)) == 0) {
    return;
  }
  // Off the row before it goes, so that the list does not move the selection to a neighbour.
  list_->ClearSelectedAndFocused(row);
  list_->SetRowColor(row, kBlack, kRemovalBack);
  list_->RepaintNow();
  Pause(kAnimationMs);
  list_->DeleteItem(row);
  list_->RenumberItems();

  const int left = list_->GetItemCount();
  // Removing row 2 of 5 leaves 4 and selects row 2, the one that followed. Removing row 4 of 5
  // gives next = 4, which is past the end, so nothing is selected. Removing row 1 of 2 leaves a
  // single row, and row 0 is taken. An emptied list fails the test below.
  const int next = left == 1 ? 0 : row;
  if (next < left) {
    list_->SetItemSelected(next, true);
    list_->SetFocusedItem(next);
    list_->SetRowColor(next, kBlack, kWhite);
    list_->scrollTo(list_->model()->index(next, 0));
  }
  list_->RepaintNow();
  // Also ends an edit in progress, whose remembered row may have been removed or shifted.
  FinishEdit();
}

void SettingsDlg::CopySelected(int column) {
  const int row = list_->GetFirstSelectedItem();
  if (row < 0) {
    return;
  }
  std::string text = list_->GetItemText(row, column, kReadChars + 1);
  if (column == kNameColumn && !text.empty()) {
    // Drops the display blank, so the clipboard gets "News" rather than " News". The domain list
    // has no such blank and is copied as it is.
    text.erase(0, 1);
  }
  CopyToClipboard(text);
}

void SettingsDlg::OnCopyWebsiteName() {
  CopySelected(kNameColumn);
}

void SettingsDlg::OnCopyWebsiteList() {
  CopySelected(kListColumn);
}

void SettingsDlg::OnBnClickedOk() {
  const PasswordSaveResult result =
      settings_.SaveLoginPassword(FieldText(password_, kMaxSavedPasswordChars));
  // The window stays open with the password still in its field, so Save can be pressed again.
  if (result == PasswordSaveResult::kFileUnusable) {
    return;
  }
  if (result == PasswordSaveResult::kSaved) {
    settingsModified = false;
  }
  // Reached for every other result, including those that leave the flag set. accept() does not
  // pass through reject(), so no question about unsaved text appears.
  accept();
}

void SettingsDlg::reject() {
  // The question is asked only when the flag is set. After a Yes the flag stays set until
  // OnInitDialog clears it at the next showing.
  if (settingsModified &&
      platform::ShowMessage(MessageBoxOwner(), kCloseQuestion, platform::MessageIcon::Warning,
                            platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
    return;
  }
  QDialog::reject();
}
