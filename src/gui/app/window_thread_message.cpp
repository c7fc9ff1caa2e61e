/*
 * Wraps a message handler so that a call from another thread is carried to the application's
 * thread and its answer brought back.
 */
#include "gui/app/window_thread_message.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <utility>

platform::MessageHandler HandlerOnWindowThread(platform::MessageHandler inner) {
  if (!inner) {
    return {};  // the default handler only writes to standard error, from any thread
  }
  return [inner = std::move(inner)](platform::MessageOwner owner, const std::string& text,
                                    platform::MessageIcon icon, platform::MessageButtons buttons) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the caller's own thread would deadlock, hence the direct call.
    if (app == nullptr || QThread::currentThread() == app->thread()) {
      return inner(owner, text, icon, buttons);
    }
    platform::MessageAnswer answer = platform::MessageAnswer::Ok;
    // Capturing by reference works because this frame waits until the lambda has run.
    QMetaObject::invokeMethod(
        app, [&] { answer = inner(owner, text, icon, buttons); }, Qt::BlockingQueuedConnection);
    return answer;
  };
}

void ShowMessagesOnWindowThread() {
  platform::SetMessageHandler(HandlerOnWindowThread(platform::SetMessageHandler({})));
}
