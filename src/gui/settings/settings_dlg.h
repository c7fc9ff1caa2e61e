// The settings window. It edits the settings in memory (SettingsData) that the main window owns:
// the main window makes it at the first Settings command, shows it modally and afterwards reads
// websiteListChanged and hostsRefreshNeeded of the settings.
//
// The window edits the custom websites (each change goes to settings.db at once, then to memory,
// then to the list on screen) and the login password (stored, sealed, by Save). Close, Escape and
// the close box end it with QDialog::Rejected, asking first when something typed is not stored;
// Save ends it with QDialog::Accepted unless settings.db cannot be opened. While it is shown it
// owns the message boxes of the settings' operations.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "core/settings/settings_data.h"
#include "gui/controls/shaded_background.h"
#include "gui/platform/qt_message.h"

class QEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class CEnhancedListCtrl;
class CStaticHyperLink;
class CxShadeButton;

// Dialog template, control, menu and picture ids of the settings window.
inline constexpr int kSettingsDialogTemplate = 196;
inline constexpr int kSettingsBannerBitmap = 249;
inline constexpr int kIdSettingsWebsiteList = 1033;
inline constexpr int kIdSettingsAdd = 1036;
inline constexpr int kIdSettingsPassword = 1038;
inline constexpr int kIdSettingsDomains = 1043;
inline constexpr int kIdSettingsName = 1052;
inline constexpr int kIdSettingsExamplesLink = 1077;
inline constexpr int kIdSettingsSchedule = 1078;
inline constexpr int kIdSettingsSave = 1;
inline constexpr int kIdSettingsClose = 2;
inline constexpr int kSettingsMenu = 243;
inline constexpr int kCmdCopyWebsiteName = 32778;
inline constexpr int kCmdCopyWebsiteList = 32779;
inline constexpr int kCmdEditWebsite = 32780;
inline constexpr int kCmdRemoveWebsite = 32781;

inline constexpr const char* kSettingsCaption =
    QT_TRANSLATE_NOOP("SettingsDlg", "Settings - Hostgarde");

// hostgarde.conf: the page the "See Examples Here" link opens. The default is the section on
// custom websites of the user guide shipped beside the executable.
inline constexpr const char* kSettingsHelpUrlKey = "settingsHelpUrl";
std::string DefaultSettingsHelpUrl();

class SettingsDlg : public QDialog {
  Q_OBJECT

 public:
  // Edits settings, which must outlive the window.
  explicit SettingsDlg(SettingsData& settings, QWidget* parent = nullptr);
  ~SettingsDlg() override;

  SettingsData& Settings() { return settings_; }

  // ---- The editor's state; it outlives each showing of the window ----

  // Something typed in the name, domain-list or password field is not stored yet.
  bool settingsModified = false;
  // The confirmation before the first removal of this program run is still due.
  bool removeWarningPending = true;
  // The list row that the last Edit loaded, or -1.
  int editItemIndex = -1;

  // ---- Commands, as the controls and the context menu invoke them ----

  // The Add Website / Update button (also Enter in the name or domain-list field).
  void OnBnClickedAddSource();
  // Edit (double click, menu): loads the selected row into the two fields; the button says Update.
  void OnEditWebsite();
  // Remove (menu): asks the first time in a program run, then deletes the selected website from
  // settings.db, memory and the list.
  void RemoveWebsiteFromList();
  // Schedule… (the button): the owner's Schedule window for the selected website.
  void OnScheduleWebsite();
  // Copy Website Name / Copy Website List (menu): the selected row's text to the clipboard.
  void OnCopyWebsiteName();
  void OnCopyWebsiteList();
  // Save (also Enter elsewhere): stores a changed password, reports, and closes with Accepted;
  // stays open when settings.db cannot be opened.
  void OnBnClickedOk();
  // Close (also Escape and the close box): asks when settingsModified is set; Rejected.
  void reject() override;

  // ---- For the owner and for checks ----

  // Tells whether the website of this name may be changed: the message that refuses it while a
  // lock holds it, nothing otherwise. Edit, Update and Remove ask it before anything is saved.
  using LockCheck = std::function<std::optional<std::string>(const std::string& name)>;
  void SetLockCheck(LockCheck check) { lockCheck_ = std::move(check); }
  // What Schedule… runs for the selected website's name; without one the button is hidden.
  using ScheduleCommand = std::function<void(const std::string& name)>;
  void SetScheduleCommand(ScheduleCommand command);
  CxShadeButton* ScheduleButton() const { return schedule_; }

  CEnhancedListCtrl& WebsiteList();
  QMenu& ContextMenu();
  // Caption of the Add Website / Update button: the editor's mode.
  std::string AddButtonCaption();

  // The pause of the highlight and removal animations (the list is repainted before it). The
  // default blocks the window's thread for the given milliseconds; tests look at the list here.
  using AnimationPause = std::function<void(int milliseconds)>;
  static AnimationPause SetAnimationPause(AnimationPause pause);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The owner of this window's own messages: itself while it is shown, else its parent.
  platform::MessageOwner MessageBoxOwner() const;
  void CreateControls();
  void SetUpControls();
  void OnInitDialog();
  void OnContextMenu(const QPoint& position);
  void UpdateWebsite(const std::string& name, const std::string& list);
  void AddWebsite(const std::string& name, const std::string& list);
  void FinishEdit();
  // The first row other than exceptRow whose name (blanks trimmed) equals name ignoring ASCII
  // case, or -1.
  int FindRowNamed(const std::string& name, int exceptRow = -1);
  void Highlight(int row);
  void CopySelected(int column);
  // Shows the lock's message and returns true when the website of this name is locked.
  bool RefusedByLock(const std::string& name);
  // The selected row's name, without the cell's leading blank; empty without a selection.
  std::string SelectedName() const;
  void UpdateScheduleButton();

  SettingsData& settings_;
  // The settings' messages go to this window while it is shown, and back where they went after.
  platform::WindowMessages messages_{static_cast<const QWidget*>(this)};
  platform::MessageSink* sinkBeforeShown_ = nullptr;
  std::string editItemCell_;  // the name cell of the row that Edit loaded
  CEnhancedListCtrl* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* domains_ = nullptr;
  QLineEdit* password_ = nullptr;
  CxShadeButton* add_ = nullptr;
  CxShadeButton* schedule_ = nullptr;
  CxShadeButton* save_ = nullptr;
  CxShadeButton* close_ = nullptr;
  CStaticHyperLink* examples_ = nullptr;
  QMenu* menu_ = nullptr;
  ShadedBackground background_;
  LockCheck lockCheck_;
  ScheduleCommand scheduleCommand_;
};
