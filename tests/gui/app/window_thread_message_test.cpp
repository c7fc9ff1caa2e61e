// Messages asked for on a worker thread are shown on the window's thread.
#include "gui/app/window_thread_message.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <thread>

#include "message_recorder.h"

namespace {

TEST(WindowThreadMessages, WorkerWaitsWhileTheWindowThreadShowsTheMessage) {
  std::thread::id shownOn;
  // The lambda writes shownOn through a reference, so the thread id it leaves there tells which
  // thread ran the wrapped handler.
  platform::MessageHandler handler =
      HandlerOnWindowThread([&](platform::MessageOwner, const std::string& text,
                                platform::MessageIcon, platform::MessageButtons) {
        shownOn = std::this_thread::get_id();
        return text == "question" ? platform::MessageAnswer::Yes : platform::MessageAnswer::Ok;
      });
  std::atomic<bool> done{false};
  // Starts as No, which the handler never returns, so a Yes at the end can only have come back
  // through the wrapper.
  platform::MessageAnswer answer = platform::MessageAnswer::No;
  std::thread worker([&] {
    answer = handler(nullptr, "question", platform::MessageIcon::Question,
                     platform::MessageButtons::YesNo);
    done.store(true);
  });
  // The window's thread has to process events here: the worker's call returns only after its
  // message has been handled on this thread, so joining first would block both.
  while (!done.load()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // The join orders the worker's write of answer before the read below.
  worker.join();
  EXPECT_EQ(shownOn, std::this_thread::get_id());
  EXPECT_EQ(answer, platform::MessageAnswer::Yes);

  // On the window's thread itself the handler runs directly.
  handler(nullptr, "here", platform::MessageIcon::Information, platform::MessageButtons::Ok);
  EXPECT_EQ(shownOn, std::this_thread::get_id());
}

TEST(WindowThreadMessages, WrapsTheInstalledHandler) {
  // Created before the wrapping call, so that the handler being wrapped is the recorder's.
  MessageRecorder recorder;
  ShowMessagesOnWindowThread();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    platform::ShowMessage(nullptr, "from the worker", platform::MessageIcon::Information);
    done.store(true);
  });
  while (!done.load()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  worker.join();
  EXPECT_EQ(recorder.Texts(), std::vector<std::string>{"from the worker"});
  EXPECT_FALSE(HandlerOnWindowThread({}));  // no handler: the default one stays
}

}  // namespace
