// The window's message boxes: the seam every message box of the window layer goes through (the
// real QMessageBox once the window installs it; tests install a handler that records and answers),
// and the sink that hands the core's messages to it. Plain C++: the seam needs no Qt.
#pragma once

#include <functional>
#include <string>

#include "core/platform/message.h"

namespace platform {
// The window that owns a message box (a QWidget*), or nullptr for none.
using MessageOwner = const void*;

using MessageHandler = std::function<MessageAnswer(MessageOwner owner, const std::string& text,
                                                   MessageIcon icon, MessageButtons buttons)>;

// Shows a message titled kMessageTitle and returns the user's answer. Without a handler the text
// goes to standard error and the answer is Ok, or No for a question.
MessageAnswer ShowMessage(MessageOwner owner, const std::string& text, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok);

// Installs a handler and returns the one it replaces. An empty handler restores the default.
MessageHandler SetMessageHandler(MessageHandler handler);

// The core's messages as message boxes owned by a window.
class WindowMessages : public MessageSink {
 public:
  explicit WindowMessages(MessageOwner owner) : owner_(owner) {}
  using MessageSink::Show;
  MessageAnswer Show(const std::string& text, MessageIcon icon, MessageButtons buttons) override {
    return ShowMessage(owner_, text, icon, buttons);
  }
  MessageOwner Owner() const { return owner_; }
  void SetOwner(MessageOwner owner) { owner_ = owner; }

 private:
  MessageOwner owner_;
};

}  // namespace platform
