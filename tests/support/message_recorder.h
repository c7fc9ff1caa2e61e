// Records every message shown through the window's message-box seam, and every message handed to
// it as the sink of a piece of the core, and answers questions from a queue.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/message.h"
#include "gui/platform/message_box.h"

struct RecordedMessage {
  platform::MessageOwner owner;
  std::string text;
  platform::MessageIcon icon;
  platform::MessageButtons buttons;
};

class MessageRecorder : public platform::MessageSink {
 public:
  MessageRecorder();
  ~MessageRecorder() override;
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  // The answer to the next Yes/No question (No when the queue is empty).
  void AnswerNext(platform::MessageAnswer answer);

  // As a sink: recorded without an owner.
  using platform::MessageSink::Show;
  platform::MessageAnswer Show(const std::string& text, platform::MessageIcon icon,
                               platform::MessageButtons buttons) override;
  // Records a message as shown by owner and answers it.
  platform::MessageAnswer Record(platform::MessageOwner owner, const std::string& text,
                                 platform::MessageIcon icon, platform::MessageButtons buttons);

  std::vector<RecordedMessage> Messages() const;
  std::vector<std::string> Texts() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedMessage> messages_;
  std::deque<platform::MessageAnswer> answers_;
  platform::MessageHandler previous_;
};
