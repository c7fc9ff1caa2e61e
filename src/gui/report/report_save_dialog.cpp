/*
 * Runs the save dialog and translates its answer into a path and a report format. The format is
 * recovered by matching the selected filter's text against the same translated captions that were
 * offered. On cancel, choice is left untouched.
 */
#include "gui/report/report_save_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

bool AskReportSaveFile(platform::MessageOwner owner, const std::string& initialName,
                       ReportSaveChoice& choice) {
  QStringList filters;
  for (const ReportType& type : kReportTypes) {
    filters << QCoreApplication::translate("Report", type.caption);
  }
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // A documents folder may be configured but absent on disk, so the home folder stands in.
  if (folder.isEmpty() || !QDir(folder).exists()) {
    folder = QDir::homePath();
  }
  // Goes in as the preselected filter and comes back as the one the user picked.
  QString selected = filters.front();
  QString path = QFileDialog::getSaveFileName(
      static_cast<QWidget*>(const_cast<void*>(owner)), QString(),
      QDir(folder).filePath(QString::fromStdString(initialName)), filters.join(";;"), &selected,
      QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) {
    return false;
  }
  choice.path = path.toStdString();
  // Remains 0 when no caption matches the returned filter.
  choice.format = 0;
  for (const ReportType& type : kReportTypes) {
    if (selected == QCoreApplication::translate("Report", type.caption)) {
      choice.format = static_cast<int>(type.format);
    }
  }
  return true;
}
