// The message-box seam. Every message of the program goes through ShowMessage; the window layer
// installs a handler that shows a real message box, tests install one that records and answers.
#pragma once

#include <functional>
#include <string>

namespace platform {

inline constexpr const char* kMessageTitle = "Korvane Hostgarde";

enum class MessageIcon { Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// The window that owns a message box (a QWidget* in the window layer), or nullptr for none.
using MessageOwner = const void*;

using MessageHandler = std::function<MessageAnswer(MessageOwner owner, const std::string& text,
                                                   MessageIcon icon, MessageButtons buttons)>;

// Shows a message titled kMessageTitle and returns the user's answer. Without a handler the text
// goes to standard error and the answer is Ok, or No for a question.
MessageAnswer ShowMessage(MessageOwner owner, const std::string& text, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok);

// Installs a handler and returns the one it replaces. An empty handler restores the default.
MessageHandler SetMessageHandler(MessageHandler handler);

}  // namespace platform
