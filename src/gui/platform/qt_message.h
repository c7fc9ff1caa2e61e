// Installs the message-box handler that shows real QMessageBox windows, and the translator of
// the texts the plain libraries fill in.
#pragma once

#include "gui/platform/message_box.h"

namespace platform {

// The owner given to ShowMessage is taken as a QWidget* (or nullptr).
void InstallQtMessageHandler();

// Makes TranslateMessage and TranslateCount give the texts in the language of the translations
// installed in the application, or (off) in English as written.
void InstallQtMessageTranslator(bool on);

}  // namespace platform
