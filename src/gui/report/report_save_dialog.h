// The platform's save-file dialog for the Report command.
#pragma once

#include <string>

#include "gui/platform/qt_message.h"
#include "gui/report/export_command.h"

// A ReportSaveDialog: QFileDialog::getSaveFileName owned by owner (a QWidget* or nullptr), in the
// user's documents folder, with the four report types and the initial name. It asks nothing
// about an existing file: the Report command asks about the file it will really write.
bool AskReportSaveFile(platform::MessageOwner owner, const std::string& initialName,
                       ReportSaveChoice& choice);
