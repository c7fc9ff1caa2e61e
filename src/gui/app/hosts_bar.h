// The bar above the website list that tells when the hosts file and the table disagree, with its
// two ways out (Repair: write the table's section; Adopt: take the statuses from the file), and
// the watch on the hosts file that makes the window look again when another program changes it.
#pragma once

#include <QFrame>
#include <QObject>
#include <QRect>
#include <QString>
#include <string>
#include <vector>

class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTimer;

// The "Hosts File" link in the banner, whose menu removes the program's section or restores the
// hosts file from before the first block.
inline constexpr int kIdHostsFileLink = 1071;
inline constexpr int kCmdRemoveHostsSection = 32790;
inline constexpr int kCmdRestoreHostsFile = 32791;
inline constexpr const char* kRemoveHostsSectionText =
    QT_TRANSLATE_NOOP("CQuillmereDlg", "Remove the program's section from the hosts file");
inline constexpr const char* kRestoreHostsFileText =
    QT_TRANSLATE_NOOP("CQuillmereDlg", "Restore the hosts file as it was before the first block");

class HostsBar : public QFrame {
  Q_OBJECT

 public:
  explicit HostsBar(QWidget* parent);

  // Shows the differences, one line each, or hides the bar when there are none. True when it
  // was shown or hidden (its height changed), so that the window lays the list out again.
  bool ShowDifferences(const std::vector<std::string>& texts);
  // The text it shows, lines joined with line feeds.
  QString Text() const;
  QPushButton* RepairButton() const { return repair_; }
  QPushButton* AdoptButton() const { return adopt_; }

  // Puts the bar at the top of the list's place, when it is shown, and returns what is left
  // for the list.
  QRect Place(const QRect& listRect);

 signals:
  void repairClicked();
  void adoptClicked();

 private:
  QLabel* icon_;
  QLabel* text_;
  QPushButton* repair_;
  QPushButton* adopt_;
};

// Watches the hosts file and its folder (a rename puts a new file in the old one's place, which a
// watch on the file alone does not follow) and reports a change once it has settled.
class HostsFileWatch : public QObject {
  Q_OBJECT

 public:
  explicit HostsFileWatch(QObject* parent);
  // Watches path (and its folder) from now on, instead of what it watched before.
  void Watch(const std::string& path);

 signals:
  void changed();

 private:
  void OnChange();

  QFileSystemWatcher* watcher_;
  QTimer* settle_;
  QString path_;
};
