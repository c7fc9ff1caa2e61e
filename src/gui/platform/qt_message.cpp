#include "gui/platform/qt_message.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace platform {

namespace {

MessageAnswer ShowQtMessage(MessageOwner owner, const std::string& text, MessageIcon icon,
                            MessageButtons buttons) {
  QMessageBox::Icon qicon = QMessageBox::Information;
  switch (icon) {
    case MessageIcon::Information:
      qicon = QMessageBox::Information;
      break;
    case MessageIcon::Warning:
      qicon = QMessageBox::Warning;
      break;
    case MessageIcon::Error:
      qicon = QMessageBox::Critical;
      break;
    case MessageIcon::Question:
      qicon = QMessageBox::Question;
      break;
  }
  QMessageBox::StandardButtons qbuttons =
      buttons == MessageButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok;
  auto* parent = static_cast<QWidget*>(const_cast<void*>(owner));
  // Shown in the user's language: a text as the program wrote it is found in the translation;
  // one that was filled in is already translated (TranslateMessage) and shows as it is.
  QMessageBox box(qicon, QString::fromUtf8(kMessageTitle),
                  QCoreApplication::translate(kMessageContext, text.c_str()), qbuttons, parent);
  int result = box.exec();
  if (buttons == MessageButtons::YesNo) {
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
  }
  return MessageAnswer::Ok;
}

}  // namespace

void InstallQtMessageHandler() {
  SetMessageHandler(ShowQtMessage);
}

void InstallQtMessageTranslator(bool on) {
  if (!on) {
    SetMessageTranslator({});
    return;
  }
  SetMessageTranslator([](const char* text, long count) {
    return QCoreApplication::translate(kMessageContext, text, nullptr, static_cast<int>(count))
        .toStdString();
  });
}

}  // namespace platform
