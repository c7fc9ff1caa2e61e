// The program's messages: where the core's messages go (a sink its caller passes in: the window
// shows them in message boxes, the command line prints them), and their translation.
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

// A message with its icon: what a step has to tell, handed to its caller to show.
struct Notice {
  std::string text;
  MessageIcon icon = MessageIcon::Information;
};

// Where the messages of a piece of the core go. Its caller passes one in: the window's shows a
// message box titled kMessageTitle over the window, the command line's prints the text.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows a message and returns the answer: Ok, or Yes or No for a question.
  virtual MessageAnswer Show(const std::string& text, MessageIcon icon,
                             MessageButtons buttons = MessageButtons::Ok) = 0;
  MessageAnswer Show(const Notice& notice) { return Show(notice.text, notice.icon); }
};

// The sink for no caller: the text goes to standard error, the answer is Ok, or No for a question
// (whatever it would allow is not done).
MessageSink& StandardErrorSink();
// The sink itself, or StandardErrorSink() for none.
inline MessageSink& SinkOrStandardError(MessageSink* sink) {
  return sink != nullptr ? *sink : StandardErrorSink();
}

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
