#include "gui/report/export_command.h"

#include <filesystem>
#include <system_error>

#include "gui/shell/shell.h"

namespace {

// True when anything at all lies at path, a dangling link included.
bool SomethingAt(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
  return !error && type != std::filesystem::file_type::not_found;
}

}  // namespace

std::string ReplaceReportQuestion(const std::string& path) {
  std::string text = platform::TranslateMessage(
      HG_TRANSLATE_NOOP("Messages", "The file %s already exists.\n\nDo you want to replace it?"));
  const size_t at = text.find("%s");
  return at == std::string::npos ? text + "\n" + path : text.replace(at, 2, path);
}

int ExportStatusReport(platform::MessageOwner owner, const std::vector<ReportRow>& rows,
                       const ReportSaveDialog& dialog) {
  ReportSaveChoice choice;
  if (!dialog || !dialog(owner, kReportInitialName, choice)) {
    return 0;
  }
  std::string path = ReportPathFor(choice.path, choice.format);
  if (path.empty()) {
    return 0;
  }
  // Asked here rather than by the dialog: the file written is the chosen name with the chosen
  // type's extension, which may not be the name the dialog saw.
  if (SomethingAt(path) &&
      platform::ShowMessage(owner, ReplaceReportQuestion(path), platform::MessageIcon::Warning,
                            platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
    return 0;
  }
  platform::WindowMessages messages(owner);
  if (WriteStatusReport(&messages, choice.format, path, rows) == 0) {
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
