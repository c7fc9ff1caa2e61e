#include "report/export_command.h"

#include "shell/shell.h"

int ExportStatusReport(platform::MessageOwner owner, const std::vector<ReportRow>& rows,
                       const ReportSaveDialog& dialog) {
  ReportSaveChoice choice;
  if (!dialog || !dialog(owner, kReportInitialName, choice)) {
    return 0;
  }
  std::string path = ReportPathFor(choice.path, choice.format);
  if (path.empty() || WriteStatusReport(owner, choice.format, path, rows) == 0) {
    return 0;
  }
  // Whether the viewer starts is not looked at: the report is written either way.
  if (static_cast<ReportFormat>(choice.format) == ReportFormat::Html) {
    OpenLocalFile(path);  // a file, never read as an address
  } else {
    LaunchApplication(EditorProgram(), {path});
  }
  return 1;
}
