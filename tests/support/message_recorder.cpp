/*
 * Takes over the process's message handler for as long as the recorder lives. Messages from the
 * handler and from Show meet in Record, which stores them and picks the answer under one mutex.
 * Each recorder puts back the handler it replaced, so nested ones must end in reverse order.
 */
#include "message_recorder.h"

MessageRecorder::MessageRecorder() {
  // The handler holds a pointer to this object, so it must not outlive it.
  previous_ = platform::SetMessageHandler(
      [this](platform::MessageOwner owner, const std::string& text, platform::MessageIcon icon,
             platform::MessageButtons buttons) { return Record(owner, text, icon, buttons); });
}

platform::MessageAnswer MessageRecorder::Record(platform::MessageOwner owner,
                                                const std::string& text, platform::MessageIcon icon,
                                                platform::MessageButtons buttons) {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.push_back({owner, text, icon, buttons});
  // Boxes other than Yes/No leave the queue alone, so an answer waits for the next real question.
  if (buttons != platform::MessageButtons::YesNo) {
    return platform::MessageAnswer::Ok;
  }
  if (answers_.empty()) {
    return platform::MessageAnswer::No;
  }
  auto answer = answers_.front();
  answers_.pop_front();
  return answer;
}

platform::MessageAnswer MessageRecorder::Show(const std::string& text, platform::MessageIcon icon,
                                              platform::MessageButtons buttons) {
  return Record(nullptr, text, icon, buttons);
}

MessageRecorder::~MessageRecorder() {
  platform::SetMessageHandler(previous_);
}

void MessageRecorder::AnswerNext(platform::MessageAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.push_back(answer);
}

std::vector<RecordedMessage> MessageRecorder::Messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The copy is made under the lock, so a caller can walk through it while more messages arrive.
  return messages_;
}

std::vector<std::string> MessageRecorder::Texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& m : messages_) {
    texts.push_back(m.text);
  }
  return texts;
}

void MessageRecorder::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Queued answers stay; only the record is emptied.
  messages_.clear();
}
