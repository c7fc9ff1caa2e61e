// The platform's save-file dialog for the Report command.
#pragma once

#include <string>

#include "platform/message.h"
#include "report/export_command.h"

// A ReportSaveDialog: QFileDialog::getSaveFileName owned by owner (a QWidget* or nullptr), in the
// user's documents folder, with the four report types and the initial name; no question before
// an existing file is replaced.
bool AskReportSaveFile(platform::MessageOwner owner, const std::string& initialName,
                       ReportSaveChoice& choice);
