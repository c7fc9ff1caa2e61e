// The message-box seam. Every message of the program goes through ShowMessage; the window layer
// installs a handler that shows a real message box, tests install one that records and answers.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for Qt's translation tools (lupdate is told that this macro is QT_TRANSLATE_NOOP)
// and stands for the text itself: the plain libraries need no Qt to have their texts translated.
#define HG_TRANSLATE_NOOP(context, text) text
// The same for a text with a count in it ("%n websites"): lupdate takes it for QT_TRANSLATE_N_NOOP,
// and a translation gives one form of the text for each plural form of its language.
#define HG_TRANSLATE_N_NOOP(context, text) text

namespace platform {

inline constexpr const char* kMessageTitle = "Korvane Hostgarde";
// The translation context of every message text.
inline constexpr const char* kMessageContext = "Messages";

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

// A message text (marked with HG_TRANSLATE_NOOP in kMessageContext) in the user's language, for
// texts that are filled in before they are shown; the text itself until the window installs its
// translator. The message box translates whole texts itself.
std::string TranslateMessage(const char* text);

// A text with a count, marked with HG_TRANSLATE_N_NOOP in kMessageContext: `many` names the text,
// "%n" stands for the count. In the user's language the translation's form for the count; without
// a translation the English `one` (count 1) or `many`, "%n" replaced by the count.
std::string TranslateCount(const char* one, const char* many, std::size_t count);

// The text in place of every "%1" to "%9": the argument of that number. Any other "%" stays.
std::string FillMessage(std::string_view text, std::initializer_list<std::string_view> arguments);

// The translator gives a marked text in the user's language; count is -1 for a text without a
// count. It answers with the text as given (its "%n" replaced) when it holds no translation.
using MessageTranslator = std::function<std::string(const char* text, long count)>;
MessageTranslator SetMessageTranslator(MessageTranslator translator);

}  // namespace platform
