// The Report command of the main window: ask where to save, write the report in the chosen
// format and open it, an HTML report in the default browser, the others in the plain text editor
// (the "editor" setting of hostgarde.conf, default "xdg-open").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/report/report.h"
#include "gui/platform/qt_message.h"

// The save dialog's answer: the full chosen path and the chosen type (a ReportFormat value).
struct ReportSaveChoice {
  std::string path;
  int format = 0;
};

// Shows the save dialog owned by owner with the four report types (kReportTypes, the first
// selected) and the initial file name; false when the user cancelled.
using ReportSaveDialog = std::function<bool(
    platform::MessageOwner owner, const std::string& initialName, ReportSaveChoice& choice)>;

// The question before an existing file at path is replaced.
std::string ReplaceReportQuestion(const std::string& path);

// Runs the command over the rows in display order. When something already lies at the path the
// report is written to, asks first (ReplaceReportQuestion, Yes and No). Returns 1 when a report
// was written (its viewer was started or at least asked for), 0 when the dialog was cancelled,
// the type was none of the four, the answer was not Yes or the writer failed (after its
// message); nothing is opened then.
int ExportStatusReport(platform::MessageOwner owner, const std::vector<ReportRow>& rows,
                       const ReportSaveDialog& dialog);
