// Installs the message-box handler that shows real QMessageBox windows.
#pragma once

namespace platform {

// The owner given to ShowMessage is taken as a QWidget* (or nullptr).
void InstallQtMessageHandler();

}  // namespace platform
