// Records every message shown through the message-box seam and answers questions from a queue.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/message.h"

struct RecordedMessage {
  platform::MessageOwner owner;
  std::string text;
  platform::MessageIcon icon;
  platform::MessageButtons buttons;
};

class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  // The answer to the next Yes/No question (No when the queue is empty).
  void AnswerNext(platform::MessageAnswer answer);

  std::vector<RecordedMessage> Messages() const;
  std::vector<std::string> Texts() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedMessage> messages_;
  std::deque<platform::MessageAnswer> answers_;
  platform::MessageHandler previous_;
};
