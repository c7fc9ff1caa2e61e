/*
 * Routes each message to one process-wide handler guarded by a mutex, or to standard error while
 * none is set.
 */
#include "gui/platform/message_box.h"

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

}  // namespace

MessageAnswer ShowMessage(MessageOwner owner, const std::string& text, MessageIcon icon,
                          MessageButtons buttons) {
  // The handler is copied under the lock and called after its release, so a handler may itself
  // call ShowMessage or SetMessageHandler without deadlocking.
  MessageHandler handler;
  {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    handler = Handler();
  }
  if (!handler) {
    return StandardErrorSink().Show(text, icon, buttons);
  }
  return handler(owner, text, icon, buttons);
}

MessageHandler SetMessageHandler(MessageHandler handler) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace platform
