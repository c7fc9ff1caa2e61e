/*
 * Keeps one message handler and one translator for the process, both guarded by the same mutex.
 * Each is copied under the lock and called after its release, so a callback may show another
 * message or install a replacement without deadlock.
 */
#include "platform/message.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex& HandlerMutex() {
  static std::mutex mutex;
  return mutex;
}

MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}

// Nobody can answer here, so a question gets No and the caller does not go ahead as if the user
// had agreed.
MessageAnswer DefaultHandler(MessageOwner, const std::string& text, MessageIcon,
                             MessageButtons buttons) {
  std::fprintf(stderr, "%s: %s\n", kMessageTitle, text.c_str());
  return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

}  // namespace

MessageAnswer ShowMessage(MessageOwner owner, const std::string& text, MessageIcon icon,
                          MessageButtons buttons) {
  MessageHandler handler;
  {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    handler = Handler();
  }
  // Calling an empty std::function would throw.
  if (!handler) {
    return DefaultHandler(owner, text, icon, buttons);
  }
  return handler(owner, text, icon, buttons);
}

// The previous handler is returned so that a caller can put it back later.
MessageHandler SetMessageHandler(MessageHandler handler) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  return std::exchange(Handler(), std::move(handler));
}

namespace {

MessageTranslator& Translator() {
  static MessageTranslator translator;
  return translator;
}

}  // namespace

std::string TranslateMessage(const char* text) {
  MessageTranslator translator;
  {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    translator = Translator();
  }
  // Without a translator the text is copied unchanged, so it must not be null.
  return translator ? translator(text) : std::string(text);
}

MessageTranslator SetMessageTranslator(MessageTranslator translator) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  return std::exchange(Translator(), std::move(translator));
}

}  // namespace platform
