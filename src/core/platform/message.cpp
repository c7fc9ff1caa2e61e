/*
 * Turns program messages into the text to show and offers a sink that prints them to standard
 * error. One translator, installed with SetMessageTranslator(), serves the whole process; the
 * functions that translate take a copy of it under a mutex and call it without the lock. With none
 * installed, the English text is used.
 */
#include "core/platform/message.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex& HandlerMutex() {
  static std::mutex mutex;
  return mutex;
}

// Nobody can answer here, so a yes-or-no question is answered No and any other message Ok.
class StandardError : public MessageSink {
 public:
  MessageAnswer Show(const std::string& text, MessageIcon, MessageButtons buttons) override {
    std::fprintf(stderr, "%s: %s\n", kMessageTitle, text.c_str());
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  }
};

}  // namespace

MessageSink& StandardErrorSink() {
  static StandardError sink;
  return sink;
}

namespace {

MessageTranslator& Translator() {
  static MessageTranslator translator;
  return translator;
}

MessageTranslator CurrentTranslator() {
  // Returning a copy lets the translator run unlocked: it may itself ask for a translation, and
  // another thread may replace it meanwhile.
  std::lock_guard<std::mutex> lock(HandlerMutex());
  return Translator();
}

std::string ReplaceCount(std::string_view text, std::size_t count) {
  std::string out;
  const std::string number = std::to_string(count);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += number;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string TranslateMessage(const char* text) {
  const MessageTranslator translator = CurrentTranslator();
  return translator ? translator(text, -1) : std::string(text);
}

std::string TranslateCount(const char* one, const char* many, std::size_t count) {
  // With a count of 1, "%n file" gives "1 file". A translator that answers "1 files" has only
  // filled in the number, which the comparison below recognises.
  const std::string english = ReplaceCount(count == 1 ? one : many, count);
  const MessageTranslator translator = CurrentTranslator();
  if (!translator) {
    return english;
  }
  std::string translated = translator(many, static_cast<long>(count));
  // The translator answers with `many` itself when it has no translation: English then, with the
  // form for one where the count is one.
  return translated == ReplaceCount(many, count) ? english : translated;
}

std::string FillMessage(std::string_view text, std::initializer_list<std::string_view> arguments) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      // A placeholder without an argument stays as written. Inserted text is not scanned again, so
      // a %2 inside the first argument survives.
      if (n < arguments.size()) {
        out += arguments.begin()[n];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

MessageTranslator SetMessageTranslator(MessageTranslator translator) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  // Hands back the previous translator, so a caller can restore it; an empty one turns translation
  // off.
  return std::exchange(Translator(), std::move(translator));
}

}  // namespace platform
